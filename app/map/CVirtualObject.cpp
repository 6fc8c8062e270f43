/*
 * Builds the second picture and label of an item and keeps them in step with it. The constructor
 * sets both up and ends in Refresh, which takes the owner's picture and name and then calls
 * PlaceLabel, whose result depends on both sizes. Live objects are listed in s_objects, through
 * which ForgetScheme reaches them when an item goes.
 */
#include "CVirtualObject.h"

#include "CItem.h"
#include "IKernel.h"

#include <cstdlib>

QList<CVirtualObject*> CVirtualObject::s_objects;
IItem* CVirtualObject::s_currentScheme = nullptr;

CVirtualObject::CVirtualObject(CItem* owner, IKernel* kernel)
    : m_owner(owner), m_kernel(kernel), m_picture(QPixmap(), owner, nullptr), m_label(owner, nullptr)
{
    m_picture.setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                       | QGraphicsItem::ItemSendsGeometryChanges);
    m_picture.SetContainer(m_kernel ? m_kernel->GetItemsContainer() : nullptr);
    m_picture.SetVirtual(true);
    m_label.setParentItem(&m_picture);
    m_label.SetContainer(m_kernel ? m_kernel->GetItemsContainer() : nullptr);
    m_label.SetVirtual(true);
    m_label.setFlag(QGraphicsItem::ItemIsSelectable);
    Refresh();
    s_objects.append(this);
}

CVirtualObject::~CVirtualObject()
{
    s_objects.removeOne(this);
    // A graphics item deletes its children as it goes; the label is a member, so it is taken off
    // the picture first.
    m_label.setParentItem(nullptr);
}

void CVirtualObject::Refresh()
{
    m_picture.setPixmap(m_owner->ComposePicture(QBrush(), 0, true));
    m_label.setPlainText(m_owner->GetName());
    PlaceLabel();
}

void CVirtualObject::PlaceLabel()
{
    const QRectF rect = m_picture.PixmapRect();
    const int pictureWidth = static_cast<int>(rect.width());
    const int labelWidth = static_cast<int>(m_label.boundingRect().width());
    // Centres the label: under a picture 48 wide, a label of 80 starts 16 left of its edge, one of
    // 20 starts 14 right of it.
    const int d = std::abs(labelWidth - pictureWidth) / 2;
    const qreal x = labelWidth > pictureWidth ? rect.left() - d : rect.left() + d;
    m_label.setPos(x, rect.top() + rect.height());
}

MyGraphicsPixmapItem* CVirtualObject::GetPicture()
{
    return &m_picture;
}

MyGraphicsTextItem* CVirtualObject::GetLabel()
{
    return &m_label;
}

void CVirtualObject::ForgetScheme(IItem* scheme)
{
    if (s_currentScheme == scheme)
        s_currentScheme = nullptr;
    for (CVirtualObject* object : std::as_const(s_objects))
        object->m_positions.remove(scheme);
}
