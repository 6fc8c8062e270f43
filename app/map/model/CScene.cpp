/*
 * Runs the map's mouse and keyboard handling as a state machine over m_mode: a press picks item
 * dragging, rubber band, link drawing or panning, moves carry it on, and a release or context menu
 * event ends it. Drawing a link gathers records along with temporary graphics, and the items
 * container then builds the real link from the records. The scene also looks after the background,
 * the scene rectangle, label visibility by scale, and static helpers through which other classes
 * raise its signals. Map items are borrowed, so they are taken off the scene but not deleted here.
 */
#include "CScene.h"

#include "CItem.h"
#include "CKnob.h"
#include "CSceneBounds.h"
#include "GraphicsItemType.h"
#include "IEditState.h"
#include "IItemsContainer.h"
#include "LinkParams.h"
#include "MapDetail.h"
#include "MyGraphicsPixmapItem.h"
#include "MyGraphicsTextItem.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// GUI thread only, like the map itself.
quint64 g_contentGeneration = 0;

} // namespace

CScene::CScene(IItemsContainer* container, IEditState* editState, QMenu* sceneMenu, QObject* parent)
    : QGraphicsScene(parent)
    , m_panningGuard(0)
    , m_container(container)
    , m_editState(editState)
    , m_sceneMenu(sceneMenu)
    , m_bounds(new CSceneBounds(this))
{
    // Views then learn of changes from the rectangles the scene reports changed, as Qt
    // has them do once anything is connected to changed(). Otherwise Qt keeps, for every
    // item that changes (each new one does) and every view, the rectangle it was last
    // painted in: about 1.4 KB an item, more than most of the map's items themselves.
    connect(this, &QGraphicsScene::changed, this, [] {});
}

// The base destructor deletes whatever is still on the scene, so the map's items have to be off it
// before that runs.
CScene::~CScene()
{
    ResetLinkDrawing();
    delete m_temporaryLine;
    delete m_rubberBand;
    // The map items belong to the items container, not to the scene.
    RemoveAllItems();
    // RemoveAllItems has taken the background off the scene without deleting it; this call frees
    // it.
    SetBackgroundPixmap(nullptr);
}

void CScene::SetMode(int mode)
{
    m_mode = mode;
}

void CScene::ClearSelection()
{
    clearSelection();
}

QGraphicsPixmapItem* CScene::GetBackgroundItem()
{
    return m_background;
}

int CScene::GetMode() const
{
    return m_mode;
}

void CScene::UpdateSceneRect()
{
    // Without a background the call changes nothing. With one, the rectangle covers the items and
    // the whole picture.
    if (m_background)
        m_bounds->Hold(itemsBoundingRect().united(m_background->boundingRect()));
}

void CScene::FollowItems(const QRectF& itemsBounds)
{
    m_bounds->Follow(itemsBounds);
}

void CScene::SetBackgroundPixmap(const QPixmap* pixmap)
{
    // The old background is deleted, so a pointer from GetBackgroundItem does not outlive this
    // call. It may already be off the scene after RemoveAllItems, hence the test. A null pixmap
    // just clears.
    if (m_background) {
        if (m_background->scene() == this)
            removeItem(m_background);
        delete m_background;
        m_background = nullptr;
    }
    if (pixmap) {
        m_background = addPixmap(*pixmap);
        // Below link labels at 6, bend points at 8, the rubber band at 10 and the line being drawn
        // at 12.
        m_background->setZValue(0.0);
        UpdateSceneRect();
    }
}

void CScene::LoadBackground(const QString& fileName)
{
    if (fileName.isEmpty() || !QFile::exists(fileName))
        return;
    const QPixmap pixmap(fileName);
    // A file that is missing or cannot be read as a picture leaves the present background in
    // place.
    if (!pixmap.isNull())
        SetBackgroundPixmap(&pixmap);
}

void CScene::ScrollViewBy(int dx, int dy)
{
    // A mouse move that arrives while the scroll bars change finds the guard at 0, and ModePanning
    // ignores it, so no second scroll starts inside the first.
    m_panningGuard.storeRelaxed(0);
    const QList<QGraphicsView*> allViews = views();
    if (allViews.size() == 1) {
        const auto scroll = [](QScrollBar* bar, int delta) {
            const int v = bar->value() + delta;
            // Both limits are exclusive, and a step that would reach one is dropped rather than
            // shortened: in a range of 0 to 100, a bar at 95 accepts a step of 4 but not of 5.
            if (bar->minimum() < v && v < bar->maximum())
                bar->setValue(v);
        };
        scroll(allViews.first()->horizontalScrollBar(), dx);
        scroll(allViews.first()->verticalScrollBar(), dy);
    }
    m_panningGuard.storeRelaxed(1);
}

void CScene::RemoveAllItems()
{
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        // Removing an item takes its children along, so the scene is checked again for each entry
        // of the list copied beforehand. Labels are not removed by themselves.
        if (item->type() != GraphicsItemLabel && item->scene() == this)
            removeItem(item);
    }
}

void CScene::RemoveItems(const QList<QGraphicsItem*>& inSceneOrder)
{
    for (QGraphicsItem* item : inSceneOrder) {
        // Null entries are passed over, as are items that have already left, for example with
        // their parent.
        if (item && item->scene() == this && item->type() != GraphicsItemLabel)
            removeItem(item);
    }
}

void CScene::ReleaseGrabs()
{
    // Qt keeps a stack of mouse grabbers, and releasing one hands the mouse back to the one before
    // it, so this repeats until none is left.
    while (QGraphicsItem* grabber = mouseGrabberItem())
        grabber->ungrabMouse();
    if (QGraphicsItem* focused = focusItem())
        focused->clearFocus();
}

bool CScene::HasTemporaryItems() const
{
    return m_rubberBand || m_temporaryLine || !m_temporaryItems.isEmpty();
}

quint64 CScene::ContentGeneration()
{
    // One counter serves all scenes; comparing a value kept from earlier with the present one
    // tells whether a change was noted since.
    return g_contentGeneration;
}

void CScene::NoteContentChanged()
{
    ++g_contentGeneration;
}

void CScene::PrepareIndexFor(int graphicsItemCount)
{
    // Qt picks the depth of its item index once, when it first indexes the scene; for a map
    // put on the scene picture by picture that is while the scene is nearly empty, and every
    // later search scanned a large share of the map. The depth is set for the items to come,
    // as Qt would choose it for that many (one leaf per item, no fewer than 32 leaves).
    constexpr int MinDepth = 5;
    // For 1000 items log2 is about 9.97, so the depth is 10; for 10 items it would be 4, and the
    // minimum of 5 applies. Counts below 1 are treated as 1, as log2 of 0 is not finite.
    const int depth = int(std::ceil(std::log2(double(std::max(graphicsItemCount, 1)))));
    setBspTreeDepth(std::max(MinDepth, depth));
}

QList<QPointer<QWidget>> CScene::HoldViewUpdates()
{
    QList<QPointer<QWidget>> held;
    const QList<QGraphicsView*> allViews = views();
    for (QGraphicsView* view : allViews) {
        QWidget* viewport = view->viewport();
        // Viewports that are already held are left out of the list, so the matching release does
        // not switch on updates that another caller had switched off.
        if (viewport->updatesEnabled()) {
            viewport->setUpdatesEnabled(false);
            held.append(viewport);
        }
    }
    return held;
}

void CScene::ReleaseViewUpdates(const QList<QPointer<QWidget>>& held)
{
    for (const QPointer<QWidget>& viewport : held) {
        // A viewport destroyed in the meantime has a null pointer here and is skipped.
        if (viewport)
            viewport->setUpdatesEnabled(true);
    }
}

void CScene::EnsureVisible(const QList<QGraphicsView*>& views, const QGraphicsItem* item)
{
    const QRectF rect = VisibleRect(item);
    // A null rectangle means that the item cannot be reduced to a plain moved rectangle, so the
    // view is given the item itself.
    if (rect.isNull()) {
        for (QGraphicsView* view : views)
            view->ensureVisible(item, VisibleMargin, VisibleMargin);
        return;
    }
    for (QGraphicsView* view : views)
        view->ensureVisible(rect, VisibleMargin, VisibleMargin);
}

QRectF CScene::VisibleRect(const QGraphicsItem* item)
{
    const QTransform transform = item->sceneTransform();
    // Clipping, scaling or rotation makes the shortcut below inexact; only items that are at most
    // translated pass.
    if (item->isClipped() || transform.type() > QTransform::TxTranslate)
        return QRectF();
    // What ensureVisible makes of the item: its shape's bounds, moved to the item's place.
    return item->shape().boundingRect().translated(transform.dx(), transform.dy());
}

void CScene::EnsureVisible(const QList<QGraphicsView*>& views, const QList<QRectF>& rects)
{
    for (QGraphicsView* view : views) {
        // The horizontal scroll bar runs mirrored in right-to-left layouts, so the arithmetic
        // below would not hold and Qt's own call is used.
        if (view->isRightToLeft()) {
            for (const QRectF& rect : rects)
                view->ensureVisible(rect, VisibleMargin, VisibleMargin);
            continue;
        }
        // ensureVisible's steps on the scroll bars' values alone: a bar whose range is
        // empty keeps its value, and setValue bounds every value to the range. The view
        // then scrolls once instead of once per rectangle.
        QScrollBar* horizontal = view->horizontalScrollBar();
        QScrollBar* vertical = view->verticalScrollBar();
        const QTransform transform = view->transform();
        const qreal width = view->viewport()->width();
        const qreal height = view->viewport()->height();
        const auto bound = [](const QScrollBar* bar, int value) {
            return std::max(bar->minimum(), std::min(bar->maximum(), value));
        };
        int x = horizontal->value();
        int y = vertical->value();
        for (const QRectF& rect : rects) {
            const QRectF viewRect = transform.mapRect(rect);
            // The tests compare with the position from before this rectangle. If both the left and
            // right edges call for a move, the right one is applied last and wins; likewise the
            // bottom one.
            const qreal left = x;
            const qreal top = y;
            if (viewRect.left() <= left + VisibleMargin)
                x = bound(horizontal, int(viewRect.left() - VisibleMargin - 0.5));
            // With x at 0, a viewport 200 wide and a right edge at 300, x becomes 100 plus the
            // margin, kept within the bar's range.
            if (viewRect.right() >= left + width - VisibleMargin)
                x = bound(horizontal, int(viewRect.right() - width + VisibleMargin + 0.5));
            if (viewRect.top() <= top + VisibleMargin)
                y = bound(vertical, int(viewRect.top() - VisibleMargin - 0.5));
            if (viewRect.bottom() >= top + height - VisibleMargin)
                y = bound(vertical, int(viewRect.bottom() - height + VisibleMargin + 0.5));
        }
        horizontal->setValue(x);
        vertical->setValue(y);
    }
}

void CScene::SetViewsSceneRect(const QRectF& rect)
{
    const QList<QGraphicsView*> allViews = views();
    for (QGraphicsView* view : allViews)
        view->setSceneRect(rect);
}

void CScene::ResetLinkDrawing()
{
    // Ids of drawn bend points count down from -1, so they stay apart from item UIDs. The current
    // line and the mode are left alone; callers deal with those themselves.
    m_currentEndId = 0;
    m_nextKnobId = -1;
    m_knobRecords.clear();
    m_segmentRecords.clear();
    qDeleteAll(m_temporaryItems);
    m_temporaryItems.clear();
}

QGraphicsLineItem* CScene::AddTemporaryLine(const QPointF& from)
{
    QGraphicsLineItem* line = addLine(QLineF(from, from), QPen(QBrush(Qt::black, Qt::SolidPattern), 2.0, Qt::SolidLine,
                                                               Qt::SquareCap, Qt::BevelJoin));
    line->setZValue(12.0);
    return line;
}

void CScene::FinishLinkDrawing(const QPointF& at)
{
    IItem* target = nullptr;
    // Topmost first, so the uppermost item picture under the pointer becomes the target, and other
    // graphics such as the drawn line are passed over.
    const QList<QGraphicsItem*> under = items(at, Qt::IntersectsItemShape, Qt::DescendingOrder);
    for (QGraphicsItem* item : under) {
        if (item->type() == GraphicsItemPicture) {
            target = static_cast<MyGraphicsPixmapItem*>(item)->GetOwner();
            break;
        }
    }
    // A release on empty space or on the starting item makes no link; the drawing is just thrown
    // away.
    if (target && target != m_startItem && m_container) {
        SegmentRecord last;
        // The last stretch runs from the latest bend point, or from the start item if there is
        // none. One bend point between items 3 and 8 gives the segments 3 to -1 and -1 to 8.
        last.endA = m_currentEndId;
        last.endB = qint64(target->GetUID());
        m_container->InitLinkParams(&last.params);
        m_segmentRecords.append(last);
        m_container->CreateLinkFromRecords(m_startItem, target, QString(), 0, &m_knobRecords, &m_segmentRecords);
        // A link drawn by hand is a change of the configuration.
        if (m_editState)
            m_editState->SetModified();
        m_container->ShowCurrentContainer();
    }
    delete m_temporaryLine;
    m_temporaryLine = nullptr;
    // Stays armed, so the next press on an item picture starts another link.
    m_mode = ModeLinkArmed;
    // Comes after the link is made, since the container receives pointers to the very lists that
    // are cleared here.
    ResetLinkDrawing();
}

void CScene::PlaceDrawnKnob()
{
    const QPointF p = m_temporaryLine->line().p2();
    QList<QGraphicsItem*> under = items(p);
    under.removeAll(m_temporaryLine);
    under.removeAll(m_background);
    // Something other than the line and background lies at this spot, so no bend point is placed.
    // A second key press at the same place usually ends here too, on the pieces the first one
    // left.
    if (!under.isEmpty())
        return;
    IKernel* kernel = m_startItem ? static_cast<CItem*>(m_startItem)->GetKernel() : nullptr;
    QGraphicsPixmapItem* knob = addPixmap(CKnob::Picture(kernel));
    const QRectF bounds = knob->boundingRect();
    // A bend point's position is its top-left corner, so the picture is shifted to centre it on
    // the pointer: 16 by 16 at (100, 50) goes to (92, 42). The record stores the same corner,
    // which makes the final bend point land there.
    const QPointF topLeft = p - QPointF(bounds.width() / 2.0, bounds.height() / 2.0);
    knob->setPos(topLeft);
    knob->setZValue(8.0);
    m_temporaryItems.append(knob);
    m_knobRecords.append(KnobRecord{m_nextKnobId, topLeft});
    SegmentRecord segment;
    segment.endA = m_currentEndId;
    segment.endB = m_nextKnobId;
    if (m_container)
        m_container->InitLinkParams(&segment.params);
    m_segmentRecords.append(segment);
    // The finished stretch joins the temporary items, which ResetLinkDrawing deletes, and a new
    // line starts at this point.
    m_temporaryItems.append(m_temporaryLine);
    m_temporaryLine = AddTemporaryLine(p);
    // The next segment begins at this bend point. Starting from item 3, two bend points leave the
    // records 3 to -1 and -1 to -2, with -2 as the open end.
    m_currentEndId = m_nextKnobId;
    --m_nextKnobId;
}

void CScene::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control && m_mode == ModeLinkDrawing && m_temporaryLine)
        PlaceDrawnKnob();
    QGraphicsScene::keyPressEvent(event);
}

void CScene::SelectInRubberBand(const QPainterPath& path)
{
    const QList<QGraphicsItem*> hits = items(path, Qt::IntersectsItemShape);
    QList<QGraphicsItem*> selection;
    for (QGraphicsItem* hit : hits) {
        // A label stands for what it names: an item's own label selects the item's picture, other
        // labels select the graphics item that carries them.
        if (hit->type() == GraphicsItemLabel) {
            auto* label = static_cast<MyGraphicsTextItem*>(hit);
            if (label->GetOwnerItem() && !label->IsVirtual())
                selection.append(label->GetOwnerItem()->GetPictureItem());
            else if (hit->parentItem())
                selection.append(hit->parentItem());
        } else {
            selection.append(hit);
        }
    }
    // A set keeps the lookup below quick, as every item of the scene is tested on each mouse move.
    const QSet<QGraphicsItem*> hitSet(hits.cbegin(), hits.cend());
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        if (!hitSet.contains(item))
            item->setSelected(false);
    }
    // Qt ignores the request for items that are not selectable, so the background and the rubber
    // band may be among the hits.
    for (QGraphicsItem* item : std::as_const(selection))
        item->setSelected(true);
}

void CScene::SetViewScale(qreal scale)
{
    const bool readable = MapDetail::LabelsReadable(scale);
    // Walking all items is costly, so it happens only when the scale crosses the limit of
    // readability.
    if (readable == m_labelsReadable)
        return;
    m_labelsReadable = readable;
    SetLabelsDrawn(readable);
}

bool CScene::LabelsReadable() const
{
    return m_labelsReadable || m_fullDetail;
}

void CScene::SetLabelsDrawn(bool drawn)
{
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        if (item->type() == GraphicsItemLabel)
            static_cast<MyGraphicsTextItem*>(item)->SetDrawnByScene(drawn);
    }
}

CScene::FullDetail::FullDetail(QGraphicsScene* scene)
    : m_scene(qobject_cast<CScene*>(scene))
{
    // Null for no scene or for one of another class; the object then does nothing in either
    // direction.
    if (!m_scene)
        return;
    m_scene->m_fullDetail = true;
    // Labels need switching only if the scale has hidden them; the destructor hides them again by
    // the same test. One such object at a time per scene: the first one destroyed ends full
    // detail.
    if (!m_scene->m_labelsReadable)
        m_scene->SetLabelsDrawn(true);
}

CScene::FullDetail::~FullDetail()
{
    if (!m_scene)
        return;
    m_scene->m_fullDetail = false;
    if (!m_scene->m_labelsReadable)
        m_scene->SetLabelsDrawn(false);
}

bool CScene::DrawsFullDetail(const QGraphicsScene* scene)
{
    // The cast accepts null, so an item that is on no scene can ask as well.
    const auto* map = qobject_cast<const CScene*>(scene);
    return map && map->m_fullDetail;
}

void CScene::RaiseItemDblClicked(QObject* scene, IItem* item)
{
    // The signal is looked up by name at run time, so renaming it or changing its argument type
    // would still compile, but the call would no longer reach it. Receivers run at once if the
    // scene lives in the calling thread.
    if (scene)
        QMetaObject::invokeMethod(scene, "itemDblClicked", Qt::AutoConnection, Q_ARG(IItem*, item));
}

void CScene::RaiseLinkDblClicked(QObject* scene, ILink* link)
{
    if (scene)
        QMetaObject::invokeMethod(scene, "linkDblClicked", Qt::AutoConnection, Q_ARG(ILink*, link));
}

void CScene::RaiseItemsSelectionChanged(QObject* scene, const QList<IItem*>& selected, const QList<IItem*>& deselected,
                                        IItem* current, bool fromScene)
{
    if (scene)
        QMetaObject::invokeMethod(scene, "itemsSelectionChanged", Qt::AutoConnection, Q_ARG(QList<IItem*>, selected),
                                  Q_ARG(QList<IItem*>, deselected), Q_ARG(IItem*, current), Q_ARG(bool, fromScene));
}

void CScene::NoteItemMoving(const QGraphicsScene* scene)
{
    const auto* map = qobject_cast<const CScene*>(scene);
    if (map && map->m_editState)
        map->m_editState->SetItemMoved(true);
}

void CScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_moved = false;
    if (event->button() == Qt::LeftButton) {
        QGraphicsItem* item = itemAt(event->scenePos(), QTransform());
        if (item) {
            m_itemPressed = true;
            // Cleared at the press, so that at the release the flag speaks of this drag alone;
            // moving items set it.
            if (m_editState)
                m_editState->SetItemMoved(false);
        }
        // While armed, a press either starts a link on an item picture or is swallowed. Qt does
        // not see it, so nothing gets selected or dragged.
        if (m_mode == ModeLinkArmed) {
            if (item && item->type() == GraphicsItemPicture) {
                m_mode = ModeLinkDrawing;
                m_pressPoint = event->scenePos();
                m_startItem = static_cast<MyGraphicsPixmapItem*>(item)->GetOwner();
                m_currentEndId = qint64(m_startItem->GetUID());
                // A line left from an earlier drawing is dropped; deleting null is harmless.
                delete m_temporaryLine;
                m_temporaryLine = AddTemporaryLine(m_pressPoint);
            }
            return;
        }
        // The background counts as empty space; otherwise a map with a picture would offer no
        // place to start a rubber band.
        if (m_mode == ModeNormal && (!item || item == m_background)) {
            m_mode = ModeRubberBand;
            m_pressPoint = event->scenePos();
            QPen pen;
            pen.setStyle(Qt::DashLine);
            pen.setDashPattern({5.0, 5.0});
            m_rubberBand = addPath(QPainterPath(m_pressPoint), pen, QBrush());
            m_rubberBand->setZValue(10.0);
        }
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        if (event->button() == Qt::RightButton) {
            m_rightButtonDown = true;
            m_menuPending = false;
        }
        if (m_mode == ModeNormal) {
            // The pan is just armed here and starts with the first move, so a plain right click
            // can still open the menu.
            m_mode = ModePanArmed;
            m_lastScreenPoint = event->screenPos();
        }
        return;
    }
    QGraphicsScene::mousePressEvent(event);
}

void CScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF screen = event->screenPos();
    // Old minus new, because the scroll bars move against the pointer: going from 100 to 90 gives
    // 10, and the content moves 10 pixels left along with it. Screen positions are used since
    // scene positions shift during the scroll.
    const int dx = static_cast<int>(m_lastScreenPoint.x() - screen.x());
    const int dy = static_cast<int>(m_lastScreenPoint.y() - screen.y());
    switch (m_mode) {
    case ModeNormal:
        QGraphicsScene::mouseMoveEvent(event);
        if (m_itemPressed)
            m_moved = true;
        break;
    case ModeLinkDrawing:
        // The start stays fixed and the free end follows the pointer; PlaceDrawnKnob later reads
        // its spot from that end.
        if (m_temporaryLine)
            m_temporaryLine->setLine(QLineF(m_temporaryLine->line().p1(), event->scenePos()));
        break;
    case ModeRubberBand: {
        QPainterPath path;
        path.addRect(QRectF(m_pressPoint, event->scenePos()));
        m_rubberBand->setPath(path);
        SelectInRubberBand(m_rubberBand->path());
        QGraphicsScene::mouseMoveEvent(event);
        break;
    }
    case ModePanArmed:
        m_mode = ModePanning;
        m_panningGuard.storeRelaxed(1);
        // Override cursors form a stack, so this is done once, on entering the pan, and EndPanning
        // takes it off once.
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        ScrollViewBy(dx, dy);
        m_lastScreenPoint = screen;
        break;
    case ModePanning:
        // While the guard is 0 the last point is kept as well, so the skipped distance is made up
        // by the next accepted move.
        if (m_panningGuard.loadRelaxed() == 1) {
            ScrollViewBy(dx, dy);
            m_lastScreenPoint = screen;
        }
        break;
    default:
        QGraphicsScene::mouseMoveEvent(event);
        break;
    }
}

void CScene::EndPanning()
{
    // Takes off the cursor pushed when the pan began, so this may be called only in ModePanning.
    QApplication::restoreOverrideCursor();
    m_mode = ModeNormal;
    m_panningGuard.storeRelaxed(0);
}

void CScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_itemPressed = false;
    if (event->button() == Qt::LeftButton) {
        switch (m_mode) {
        case ModeLinkArmed:
            UpdateSceneRect();
            break;
        case ModeNormal:
            // Three things must hold for a change: the press hit an item, the mouse moved, and an
            // item reported a move. A click that merely selects does not mark the configuration as
            // modified.
            if (m_moved && m_editState && m_editState->IsItemMoved())
                m_editState->SetModified();
            UpdateSceneRect();
            break;
        case ModeLinkDrawing:
            FinishLinkDrawing(event->scenePos());
            break;
        case ModeRubberBand:
            // Taken off the scene before deletion; the selection it made remains.
            removeItem(m_rubberBand);
            delete m_rubberBand;
            m_rubberBand = nullptr;
            m_mode = ModeNormal;
            break;
        default:
            break;
        }
    } else if (event->button() == Qt::MiddleButton) {
        if (m_mode == ModePanning)
            EndPanning();
        else if (m_mode == ModePanArmed)
            m_mode = ModeNormal;
    } else if (event->button() == Qt::RightButton) {
        // Where the platform sends the context menu event after the release, no menu is pending
        // here, and contextMenuEvent settles the mode.
        m_rightButtonDown = false;
        // With the menu held back from the press, the release decides: a
        // click shows it, a pan ends without it.
        if (m_menuPending) {
            m_menuPending = false;
            if (m_mode == ModePanning) {
                EndPanning();
            } else {
                if (m_mode == ModePanArmed)
                    m_mode = ModeNormal;
                // The original event is long gone, so null is passed and ShowContextMenu builds
                // one from the saved positions.
                ShowContextMenu(m_pendingScenePos, m_pendingScreenPos, m_pendingWidget, nullptr);
            }
        }
    }
    QGraphicsScene::mouseReleaseEvent(event);
    m_moved = false;
}

void CScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // The right button was used to pan, so its menu event ends the pan and shows no menu.
    if (m_mode == ModePanning) {
        EndPanning();
        return;
    }
    if (m_mode == ModePanArmed) {
        // The button is still down, so the event came with the press and a drag may follow.
        // Everything needed is saved until the release. A menu asked for by keyboard is not held
        // back.
        if (m_rightButtonDown && event->reason() == QGraphicsSceneContextMenuEvent::Mouse) {
            m_menuPending = true;
            m_pendingScenePos = event->scenePos();
            m_pendingScreenPos = event->screenPos();
            m_pendingWidget = event->widget();
            event->accept();
            return;
        }
        m_mode = ModeNormal;
    }
    ShowContextMenu(event->scenePos(), event->screenPos(), event->widget(), event);
}

void CScene::ShowContextMenu(const QPointF& scenePos, const QPoint& screenPos, QWidget* widget,
                             QGraphicsSceneContextMenuEvent* event)
{
    QList<QGraphicsItem*> under = items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder);
    // The background is left out, or it would count as an item and the scene's own menu could not
    // open over it.
    under.removeAll(m_background);
    if (!under.isEmpty()) {
        if (event) {
            QGraphicsScene::contextMenuEvent(event);
        } else {
            // Qt finds the items from the scene position, the screen position and the widget, so
            // all three are carried over into the new event, which then reaches the items as the
            // first one would have.
            QGraphicsSceneContextMenuEvent held(QEvent::GraphicsSceneContextMenu);
            held.setScenePos(scenePos);
            held.setScreenPos(screenPos);
            held.setWidget(widget);
            held.setReason(QGraphicsSceneContextMenuEvent::Mouse);
            QGraphicsScene::contextMenuEvent(&held);
        }
    } else if (m_sceneMenu) {
        m_sceneMenu->exec(screenPos);
    }
}
