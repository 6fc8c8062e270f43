/*
 * Shows a label in one of two states: first as plain text held by m_plain, then, once the base
 * class has made its document, through the base class itself. Measuring, hit testing, painting and
 * text access branch on m_document, so both states must be kept working in each of them. The
 * switch is made in childEvent and goes one way only; TextItem brings it about, and the press and
 * drag handlers call it before the base class sees their event. Selection and double clicks are
 * passed on to the owning item or link.
 */
#include "MyGraphicsTextItem.h"

#include "CItem.h"
#include "CScene.h"
#include "GraphicsItemType.h"
#include "IItemsContainer.h"
#include "ILink.h"
#include "MapDetail.h"

#include <QChildEvent>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

// The overload chosen sets one owner and leaves the other null; later code tells item labels from
// link labels by that.
MyGraphicsTextItem::MyGraphicsTextItem(CItem* owner, QMenu* menu)
    : m_menu(menu)
    , m_ownerItem(owner)
    , m_ownerLink(nullptr)
{
}

MyGraphicsTextItem::MyGraphicsTextItem(ILink* owner, QMenu* menu)
    : m_menu(menu)
    , m_ownerItem(nullptr)
    , m_ownerLink(owner)
{
}

void MyGraphicsTextItem::SetVirtual(bool isVirtual)
{
    m_virtual = isVirtual;
}

bool MyGraphicsTextItem::IsVirtual() const
{
    return m_virtual;
}

void MyGraphicsTextItem::SetContainer(IItemsContainer* container)
{
    m_container = container;
}

void MyGraphicsTextItem::SetMenu(QMenu* menu)
{
    m_menu = menu;
}

CItem* MyGraphicsTextItem::GetOwnerItem() const
{
    return m_ownerItem;
}

ILink* MyGraphicsTextItem::GetOwnerLink() const
{
    return m_ownerLink;
}

QString MyGraphicsTextItem::Text() const
{
    return m_document ? toPlainText() : m_plain.Text();
}

void MyGraphicsTextItem::SetDrawnByScene(bool drawn)
{
    drawn = drawn || m_document;
    // The flag means the opposite of drawn, so the two differing means that the wanted state
    // already holds.
    if (bool(flags() & ItemHasNoContents) != drawn)
        return;
    setFlag(ItemHasNoContents, !drawn);
    if (drawn)
        update();
}

void MyGraphicsTextItem::SetText(const QString& text)
{
    if (m_document) {
        setPlainText(text);
        return;
    }
    // The same text again would be laid out and drawn the same.
    if (m_plain.IsLaidOut() && text == m_plain.Source())
        return;
    // The callback runs only if the rectangle changes, while boundingRect still returns the old
    // one, as prepareGeometryChange requires.
    m_plain.SetText(text, [this] { prepareGeometryChange(); });
    update();
}

QGraphicsTextItem* MyGraphicsTextItem::TextItem()
{
    if (!m_document) {
        // Read first: the document's birth empties the plain text (childEvent).
        const QString text = m_plain.Source();
        const QFont font = m_plain.Font();
        const QColor colour = m_plain.Colour();
        // Makes the document, and childEvent sets m_document during this call. The source is
        // passed, not Text(), so that the document gets the line ends and non-breaking spaces as
        // they were given.
        setPlainText(text);
        // A new document takes the application's font, which may have changed since the plain text
        // was made; the label keeps the font it was laid out in.
        if (this->font() != font)
            setFont(font);
        if (defaultTextColor() != colour)
            setDefaultTextColor(colour);
    }
    return this;
}

bool MyGraphicsTextItem::HasDocument() const
{
    return m_document;
}

QRectF MyGraphicsTextItem::boundingRect() const
{
    return m_document ? QGraphicsTextItem::boundingRect() : m_plain.BoundingRect();
}

QPainterPath MyGraphicsTextItem::shape() const
{
    if (m_document)
        return QGraphicsTextItem::shape();
    QPainterPath path;
    // The rectangle is null until a text is set, and the path then stays empty.
    if (!m_plain.BoundingRect().isNull())
        path.addRect(m_plain.BoundingRect());
    return path;
}

bool MyGraphicsTextItem::contains(const QPointF& point) const
{
    return m_document ? QGraphicsTextItem::contains(point) : m_plain.BoundingRect().contains(point);
}

void MyGraphicsTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (m_document) {
        if (!toPlainText().isEmpty())
            painter->fillRect(option->exposedRect, Qt::white);
        QGraphicsTextItem::paint(painter, option, widget);
        return;
    }
    // An empty text still has a rectangle, made of the margins and one line, but gets no white
    // ground.
    if (m_plain.IsEmpty())
        return;
    // Text too small to be read is left out, and its white ground with it.
    if (!MapDetail::TextReadable(MapDetail::Scale(painter), m_plain.LineHeight()) && !CScene::DrawsFullDetail(scene()))
        return;
    painter->fillRect(option->exposedRect, Qt::white);
    m_plain.Draw(painter, option->exposedRect);
}

int MyGraphicsTextItem::type() const
{
    return GraphicsItemLabel;
}

void MyGraphicsTextItem::SelectOwner()
{
    if (m_ownerItem) {
        if (m_virtual)
            m_ownerItem->SelectVirtualObjectPicture();
        else
            m_ownerItem->GetPictureItem()->setSelected(true);
    } else if (m_ownerLink) {
        m_ownerLink->SelectLabelSegment();
    }
}

QVariant MyGraphicsTextItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Returning false in place of the proposed value keeps the label unselected; a request to
    // select it goes to the owner instead.
    if (change == ItemSelectedChange) {
        if (value.toBool())
            SelectOwner();
        return false;
    }
    if (change == ItemSceneHasChanged) {
        const auto* map = qobject_cast<CScene*>(value.value<QGraphicsScene*>());
        // The value is the new scene, null after removal. Without a map scene to ask, the label is
        // set to be drawn.
        SetDrawnByScene(!map || map->LabelsReadable());
    }
    return QGraphicsTextItem::itemChange(change, value);
}

void MyGraphicsTextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (scene())
        static_cast<CScene*>(scene())->ClearSelection();
    // Runs after the clearing, which would otherwise drop the owner's selection again.
    SelectOwner();
    if (m_menu)
        m_menu->exec(event->screenPos());
}

void MyGraphicsTextItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The document must exist before the base class handles the press; the text and font are
    // carried over to it here.
    TextItem();
    QGraphicsTextItem::mousePressEvent(event);
}

void MyGraphicsTextItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    TextItem();
    QGraphicsTextItem::dragEnterEvent(event);
}

void MyGraphicsTextItem::childEvent(QChildEvent* event)
{
    // The one child a text item makes is the keeper of its document. The scene
    // still indexes the label by the plain text's rectangle: it learns of the
    // change while that rectangle is still the one given.
    if (event->added() && !m_document) {
        // The order matters: once m_document is set, boundingRect asks the base class, and once
        // m_plain is cleared, its old rectangle is gone.
        prepareGeometryChange();
        m_document = true;
        m_plain.Clear();
        // A label hidden for being too small comes back into the scene's drawing here, since
        // SetDrawnByScene no longer hides it once m_document is set.
        SetDrawnByScene(true);
    }
    QGraphicsTextItem::childEvent(event);
}

void MyGraphicsTextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A virtual object's label leads to its owner through the container, and does nothing without
    // one; other labels report the double click to the scene.
    if (m_ownerItem) {
        if (!m_virtual)
            CScene::RaiseItemDblClicked(scene(), m_ownerItem);
        else if (m_container)
            m_container->SelectByUID(m_ownerItem->GetUID());
    } else if (m_ownerLink) {
        CScene::RaiseLinkDblClicked(scene(), m_ownerLink);
    }
}
