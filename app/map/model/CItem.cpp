/*
 * Holds one map item: its settings, its place in the tree, its links, and the picture and label
 * that show it. Settings, links, OIDs and properties are guarded by m_lock once the item is built;
 * the tree, the event counters, the state and the graphics items are used without it. An event
 * goes from ChangeActiveEvents through ActivePriority to a colour and marker, then to Repaint,
 * which composes the framed picture and refreshes the virtual object if there is one. Methods that
 * change what is shown let go of the lock before they redraw, because redrawing takes it again.
 */
#include "CItem.h"

#include "CLink.h"
#include "CScene.h"
#include "CVirtualObject.h"
#include "ElidedName.h"
#include "GraphicsItemType.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "MarkerShape.h"
#include "OverlapFreeStep.h"
#include "PlainToolTip.h"

#include <QBitmap>
#include <QGraphicsView>
#include <QMenu>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPolygon>

#include <algorithm>

namespace {

bool IsNoAddress(const QHostAddress& address)
{
    // A record that never received an address counts as 0.0.0.0.
    return address.isNull() || address == QHostAddress(QHostAddress::AnyIPv4);
}

void FillFigure(QPainter& painter, const QList<QPoint>& corners, const QColor& colour)
{
    painter.setBrush(colour);
    painter.drawPolygon(QPolygon(corners), Qt::OddEvenFill);
}

// Draws the marker over the picture's upper left corner, sized from the picture without its frame.
// For 32 by 32, s is 16, r is 8 and q is 4: the marker spans half the picture, r leads to its
// middle and q is the thickness of its border. A value outside the cases draws nothing.
void DrawMarker(QPainter& painter, int marker, int w, int h)
{
    const int s = std::min(w / 2, h / 2);
    const int r = s / 2;
    const int q = s / 4;
    painter.setPen(QPen());
    switch (marker) {
    case MarkerSquare:
        painter.setBrush(Qt::black);
        painter.drawRect(1, 1, s + 1, s + 1);
        painter.setBrush(Qt::white);
        // The smaller white figure goes over the black one and leaves a border. With s 16 and q 4,
        // the black square starts at 1 with side 17, the white one at 5 with side 9.
        painter.drawRect(q + 1, q + 1, s - 2 * q + 1, s - 2 * q + 1);
        break;
    case MarkerCircle:
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPoint(r + 1, r + 1), r, r);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(r + 1, r + 1), r - q, r - q);
        break;
    case MarkerDiamond:
        FillFigure(painter, {{r + 1, 1}, {s + 1, r + 1}, {r + 1, s + 1}, {1, r + 1}}, Qt::black);
        // With s 16, the white corners are (9, 5), (13, 9), (9, 13) and (5, 9), each q inside its
        // black one.
        FillFigure(painter, {{r + 1, q + 1}, {s - q + 1, r + 1}, {r + 1, s - q + 1}, {q + 1, r + 1}}, Qt::white);
        break;
    case MarkerTriangle:
        FillFigure(painter, {{r + 1, 1}, {s + 1, s + 1}, {1, s + 1}}, Qt::black);
        // The white base lies only half of q above the black one: with s 16 it is at 15 and the
        // black one at 17, while the tips are 4 apart.
        FillFigure(painter, {{r + 1, q + 1}, {s - q + 1, s - q / 2 + 1}, {q + 1, s - q / 2 + 1}}, Qt::white);
        break;
    case MarkerCrossedSquare: {
        painter.setBrush(Qt::white);
        painter.drawRect(1, 1, s + 1, s + 1);
        painter.setPen(QPen(QBrush(Qt::black), q, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        // The strokes are q wide with round ends, so they start half of q inside the box: with s
        // 16 they run from 3 to 15 and their ends reach the box's edges at 1 and 17. With s below
        // 4, q is 0, and Qt draws such a pen one pixel wide.
        const int a = q / 2 + 1;
        const int b = s - q / 2 + 1;
        painter.drawLine(a, a, b, b);
        painter.drawLine(b, a, a, b);
        break;
    }
    default:
        break;
    }
}

} // namespace

// The params must not be null. The kernel may be: the item then has no container, no named pixmaps
// to fall back on and no overlap test. The parent is only noted here; the parent's own list of
// children is changed by InsertChild.
CItem::CItem(IKernel* kernel, IItem* parent, const ItemParams* params, QMenu* menu)
    : m_kernel(kernel)
    , m_menu(menu)
    , m_type(params->type)
    , m_name(params->name)
    , m_description(params->description)
    , m_isContainer(params->isContainer)
    , m_reservedValue(params->reservedValue)
    , m_address(params->address)
    , m_mac(params->mac)
    , m_telnetPort(params->telnetPort)
    , m_sshPort(params->sshPort)
    , m_snmpPort(params->snmpPort)
    , m_catchTraps(params->catchTraps)
    , m_readCommunity(params->readCommunity)
    , m_writeCommunity(params->writeCommunity)
    , m_trapCommunity(params->trapCommunity)
    , m_readVersion(params->readVersion)
    , m_writeVersion(params->writeVersion)
    , m_contextEngineID(params->contextEngineID)
    , m_contextName(params->contextName)
    , m_authProtocol(params->authProtocol)
    , m_privProtocol(params->privProtocol)
    , m_noAuthSecurityName(params->noAuthSecurityName)
    , m_authSecurityName(params->authSecurityName)
    , m_authPassword(params->authPassword)
    , m_privPassword(params->privPassword)
    , m_pollType(params->pollType)
    , m_pollPeriod(params->pollPeriod)
    , m_picture(QPixmap(), this, menu)
    , m_label(this, menu)
    , m_picturePath(params->picturePath)
    , m_mapFile(params->mapFile)
    , m_oids(params->oids)
    , m_parent(parent)
    , m_uid(params->uid)
    , m_position(params->position)
{
    m_picture.setPixmap(LoadPicture());
    m_picture.setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                       | QGraphicsItem::ItemSendsGeometryChanges);
    m_picture.setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    m_picture.setZValue(10.0);
    m_picture.setPos(params->position);
    m_picture.SetContainer(m_kernel ? m_kernel->GetItemsContainer() : nullptr);

    // Does nothing while the picture is on no scene; ShowOnScene then does it after adding the
    // picture.
    AvoidOverlap();

    m_label.setParentItem(&m_picture);
    SetLabel();
    m_label.setZValue(10.0);
    m_label.setFlag(QGraphicsItem::ItemIsSelectable);
    PlaceLabel();

    // Repaint frames the picture by the state's colour and marker, so these are set before it.
    ResetState();
    Repaint();
    m_activeEvents.fill(0);
    // The framed picture is 8 pixels larger than the one the label was placed under.
    PlaceLabel();
}

CItem::~CItem()
{
    CScene::NoteContentChanged();
    // The label is a member, so it must not be left as a child for the picture to delete.
    m_label.setParentItem(nullptr);
    // Each link takes itself off both its ends as it goes, so walk a copy.
    QList<ILink*> links;
    GetLinks(&links);
    for (ILink* link : std::as_const(links))
        delete static_cast<CLink*>(link);
    // The virtual object points back to this item, so it goes while the item is still whole.
    // ForgetScheme then walks the virtual objects that remain and drops the positions they keep
    // for this item.
    m_virtualObject.reset();
    CVirtualObject::ForgetScheme(this);
}

// Copies the settings under one hold of the lock, so that they belong together even while another
// thread changes them.
void CItem::GetParams(ItemParams* out) const
{
    QMutexLocker lock(&m_lock);
    out->type = m_type;
    out->name = m_name;
    out->description = m_description;
    out->isContainer = m_isContainer;
    out->reservedValue = m_reservedValue;
    out->uid = m_uid;
    out->mapFile = m_mapFile;
    out->picturePath = m_picturePath;
    // This is the stored position. AvoidOverlap moves the picture without changing it;
    // StorePosition is what sets it.
    out->position = m_position;
    out->address = m_address;
    out->mac = m_mac;
    out->telnetPort = m_telnetPort;
    out->sshPort = m_sshPort;
    out->snmpPort = m_snmpPort;
    out->catchTraps = m_catchTraps;
    out->readCommunity = m_readCommunity;
    out->writeCommunity = m_writeCommunity;
    out->trapCommunity = m_trapCommunity;
    out->readVersion = m_readVersion;
    out->writeVersion = m_writeVersion;
    out->contextEngineID = m_contextEngineID;
    out->contextName = m_contextName;
    out->authProtocol = m_authProtocol;
    out->privProtocol = m_privProtocol;
    out->noAuthSecurityName = m_noAuthSecurityName;
    out->authSecurityName = m_authSecurityName;
    out->authPassword = m_authPassword;
    out->privPassword = m_privPassword;
    out->pollType = m_pollType;
    out->pollPeriod = m_pollPeriod;
    // Appended, not assigned: OIDs that are already in the caller's list stay in front of the
    // item's own.
    out->oids.append(m_oids);
}

// The returned copy is made before the locker is destroyed, so it is taken under the lock and the
// caller can use it without.
#define QUAXEL_LOCKED_GET(Type, Name, member) \
    Type CItem::Name() const                  \
    {                                         \
        QMutexLocker lock(&m_lock);           \
        return member;                        \
    }
// Setters made this way only store the value. They redraw nothing, which is why SetName and
// SetPicturePath are written out by hand.
#define QUAXEL_LOCKED_SET(Type, Name, member) \
    void CItem::Name(Type value)              \
    {                                         \
        QMutexLocker lock(&m_lock);           \
        member = value;                       \
    }

// Each call takes the lock by itself, so two getters in a row may see the item before and after a
// change. GetParams reads values that must fit together.
QUAXEL_LOCKED_GET(QString, GetName, m_name)
QUAXEL_LOCKED_GET(bool, IsContainer, m_isContainer)
QUAXEL_LOCKED_GET(QString, GetMapFile, m_mapFile)
QUAXEL_LOCKED_GET(QHostAddress, GetAddress, m_address)
QUAXEL_LOCKED_GET(int, GetTelnetPort, m_telnetPort)
QUAXEL_LOCKED_GET(int, GetSshPort, m_sshPort)
QUAXEL_LOCKED_GET(bool, GetCatchTraps, m_catchTraps)
QUAXEL_LOCKED_GET(quint64, GetUID, m_uid)
QUAXEL_LOCKED_GET(int, GetType, m_type)
QUAXEL_LOCKED_SET(int, SetType, m_type)
QUAXEL_LOCKED_GET(QString, GetDescription, m_description)
QUAXEL_LOCKED_SET(const QString&, SetDescription, m_description)
QUAXEL_LOCKED_SET(bool, SetContainer, m_isContainer)
QUAXEL_LOCKED_GET(int, GetReservedValue, m_reservedValue)
QUAXEL_LOCKED_SET(int, SetReservedValue, m_reservedValue)
QUAXEL_LOCKED_GET(QString, GetPicturePath, m_picturePath)
QUAXEL_LOCKED_SET(const QString&, SetMapFile, m_mapFile)
QUAXEL_LOCKED_SET(const QHostAddress&, SetAddress, m_address)
QUAXEL_LOCKED_GET(QString, GetMAC, m_mac)
QUAXEL_LOCKED_SET(const QString&, SetMAC, m_mac)
QUAXEL_LOCKED_SET(int, SetTelnetPort, m_telnetPort)
QUAXEL_LOCKED_SET(int, SetSshPort, m_sshPort)
QUAXEL_LOCKED_GET(int, GetSNMPPort, m_snmpPort)
QUAXEL_LOCKED_SET(int, SetSNMPPort, m_snmpPort)
QUAXEL_LOCKED_SET(bool, SetCatchTraps, m_catchTraps)
QUAXEL_LOCKED_GET(QString, GetReadCommunity, m_readCommunity)
QUAXEL_LOCKED_SET(const QString&, SetReadCommunity, m_readCommunity)
QUAXEL_LOCKED_GET(QString, GetWriteCommunity, m_writeCommunity)
QUAXEL_LOCKED_SET(const QString&, SetWriteCommunity, m_writeCommunity)
QUAXEL_LOCKED_GET(QString, GetTrapCommunity, m_trapCommunity)
QUAXEL_LOCKED_SET(const QString&, SetTrapCommunity, m_trapCommunity)
QUAXEL_LOCKED_GET(int, GetReadVersion, m_readVersion)
QUAXEL_LOCKED_SET(int, SetReadVersion, m_readVersion)
QUAXEL_LOCKED_GET(int, GetWriteVersion, m_writeVersion)
QUAXEL_LOCKED_SET(int, SetWriteVersion, m_writeVersion)
QUAXEL_LOCKED_GET(QString, GetContextEngineID, m_contextEngineID)
QUAXEL_LOCKED_SET(const QString&, SetContextEngineID, m_contextEngineID)
QUAXEL_LOCKED_GET(QString, GetContextName, m_contextName)
QUAXEL_LOCKED_SET(const QString&, SetContextName, m_contextName)
QUAXEL_LOCKED_GET(int, GetAuthProtocol, m_authProtocol)
QUAXEL_LOCKED_SET(int, SetAuthProtocol, m_authProtocol)
QUAXEL_LOCKED_GET(int, GetPrivProtocol, m_privProtocol)
QUAXEL_LOCKED_SET(int, SetPrivProtocol, m_privProtocol)
QUAXEL_LOCKED_GET(QString, GetNoAuthSecurityName, m_noAuthSecurityName)
QUAXEL_LOCKED_SET(const QString&, SetNoAuthSecurityName, m_noAuthSecurityName)
QUAXEL_LOCKED_GET(QString, GetAuthSecurityName, m_authSecurityName)
QUAXEL_LOCKED_SET(const QString&, SetAuthSecurityName, m_authSecurityName)
QUAXEL_LOCKED_GET(QString, GetAuthPassword, m_authPassword)
QUAXEL_LOCKED_SET(const QString&, SetAuthPassword, m_authPassword)
QUAXEL_LOCKED_GET(QString, GetPrivPassword, m_privPassword)
QUAXEL_LOCKED_SET(const QString&, SetPrivPassword, m_privPassword)
QUAXEL_LOCKED_GET(int, GetPollType, m_pollType)
QUAXEL_LOCKED_SET(int, SetPollType, m_pollType)
QUAXEL_LOCKED_GET(int, GetPollPeriod, m_pollPeriod)
QUAXEL_LOCKED_SET(int, SetPollPeriod, m_pollPeriod)

#undef QUAXEL_LOCKED_GET
#undef QUAXEL_LOCKED_SET

QGraphicsPixmapItem* CItem::GetPictureItem()
{
    return &m_picture;
}

double CItem::GetScale() const
{
    return m_scale;
}

void CItem::SetScale(double scale)
{
    m_scale = scale;
}

bool CItem::HasAddress() const
{
    QMutexLocker lock(&m_lock);
    return !IsNoAddress(m_address);
}

bool CItem::HasUnconfirmedEvents() const
{
    return m_unconfirmedEvents != 0;
}

// Counts up or down, stopping at zero, and repaints only when the answer of HasUnconfirmedEvents
// changes: going from 0 to 1 or from 1 to 0 repaints, going from 1 to 2 does not. A removal at
// zero changes nothing.
void CItem::ChangeUnconfirmedEvents(bool add)
{
    const bool before = m_unconfirmedEvents != 0;
    if (add)
        ++m_unconfirmedEvents;
    else if (m_unconfirmedEvents > 0)
        --m_unconfirmedEvents;
    if (before != (m_unconfirmedEvents != 0)) {
        Repaint();
        m_picture.update();
    }
}

// An index out of range gives null, which TakeChild relies on for its own check.
IItem* CItem::GetChild(int index) const
{
    return index >= 0 && index < m_children.size() ? m_children.at(index) : nullptr;
}

IItem* CItem::GetParent() const
{
    return m_parent;
}

// The row is looked up in the parent's list each time, so it stays right when siblings come and
// go, at the cost of a search. An item without a parent has row 0; one its parent does not list
// gets -1.
int CItem::GetRow() const
{
    return m_parent ? m_parent->IndexOfChild(const_cast<CItem*>(this)) : 0;
}

int CItem::IndexOfChild(IItem* child) const
{
    return m_children.indexOf(child);
}

int CItem::GetChildCount() const
{
    return m_children.size();
}

// Sets the pointer to the parent only. InsertChild, RemoveChild and TakeChild call it along with
// the change to the list, and the two must stay in step.
void CItem::SetParent(IItem* parent)
{
    m_parent = parent;
}

void CItem::ShowOnScene(IScene* scene)
{
    ShowOnScene(scene, true);
}

// The scene must be a CScene, as it is cast without a check. The picture is added first because
// AvoidOverlap needs it on a scene, and the label comes along as its child. With `place` false the
// picture stays where it is, even over another one.
void CItem::ShowOnScene(IScene* scene, bool place)
{
    auto* map = static_cast<CScene*>(scene);
    map->addItem(&m_picture);
    if (place)
        AvoidOverlap();
    CScene::EnsureVisible(map->views(), &m_picture);
    QList<ILink*> links;
    GetLinks(&links);
    for (ILink* link : std::as_const(links)) {
        auto* shown = static_cast<CLink*>(link);
        // A link is drawn only once both its ends are on this map. When two linked items are shown
        // one after the other, the first call skips the link and the second adds it.
        if (shown->GetEndItemA()->GetPictureItem()->scene() == map
            && shown->GetEndItemB()->GetPictureItem()->scene() == map) {
            shown->AddToScene(map);
            shown->UpdateAll();
        }
    }
}

// Replaces the caller's list with a copy. Walking the copy needs no lock, and links may be added
// or removed meanwhile, as happens in the destructor.
void CItem::GetLinks(QList<ILink*>* out) const
{
    QMutexLocker lock(&m_lock);
    *out = m_links;
}

void CItem::AddLink(ILink* link)
{
    CScene::NoteContentChanged();
    QMutexLocker lock(&m_lock);
    m_links.append(link);
}

void CItem::RemoveLink(ILink* link)
{
    CScene::NoteContentChanged();
    QMutexLocker lock(&m_lock);
    m_links.removeOne(link);
}

void CItem::GetOIDs(QStringList* out) const
{
    QMutexLocker lock(&m_lock);
    *out = m_oids;
}

void CItem::ClearProperties()
{
    QMutexLocker lock(&m_lock);
    m_properties.clear();
}

void CItem::SetProperty(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_lock);
    m_properties.insert(key, value);
}

// A key that is not there gives an invalid QVariant, not an error.
QVariant CItem::GetProperty(const QString& key) const
{
    QMutexLocker lock(&m_lock);
    return m_properties.value(key);
}

void CItem::GetProperties(QMap<QString, QVariant>* out) const
{
    QMutexLocker lock(&m_lock);
    *out = m_properties;
}

void CItem::ShowContextMenu(const QPoint& globalPos)
{
    if (m_menu)
        m_menu->exec(globalPos);
}

// The inner block ends the lock before SetLabel, since LabelText and GetName take it themselves.
// The label is placed again because its width follows the name, and the virtual object shows the
// name too.
void CItem::SetName(const QString& name)
{
    {
        QMutexLocker lock(&m_lock);
        m_name = name;
    }
    SetLabel();
    PlaceLabel();
    RefreshVirtualObject();
}

// The lock is let go before Repaint, which reads the path back through GetPicturePath. The label
// is placed last, as the new picture may have another size.
void CItem::SetPicturePath(const QString& path)
{
    {
        QMutexLocker lock(&m_lock);
        m_picturePath = path;
    }
    Repaint();
    PlaceLabel();
}

QGraphicsTextItem* CItem::GetLabelItem()
{
    return m_label.TextItem();
}

MyGraphicsTextItem* CItem::GetLabel()
{
    return &m_label;
}

// An index outside the list is brought to its nearest end: with three children, -1 inserts in
// front and 99 appends. The child must not be null, and a former parent's list is not touched, so
// a child that moves has to be taken out there first.
void CItem::InsertChild(IItem* child, int index)
{
    CScene::NoteContentChanged();
    m_children.insert(std::clamp(index, 0, static_cast<int>(m_children.size())), child);
    child->SetParent(this);
}

// Takes the child out without deleting it. An item that is not in the list gives false and keeps
// its parent pointer.
bool CItem::RemoveChild(IItem* child)
{
    const int row = m_children.indexOf(child);
    if (row < 0)
        return false;
    CScene::NoteContentChanged();
    child->SetParent(nullptr);
    m_children.removeAt(row);
    return true;
}

// Like RemoveChild, but by row, and the child is handed back to the caller undeleted; a row out of
// range gives null and changes nothing.
IItem* CItem::TakeChild(int index)
{
    IItem* child = GetChild(index);
    if (child) {
        CScene::NoteContentChanged();
        child->SetParent(nullptr);
        m_children.removeAt(index);
    }
    return child;
}

// An OID already in the list is not added twice. Only additions made here are checked; the list
// given to the constructor is taken as it is.
void CItem::AddOID(const QString& oid)
{
    QMutexLocker lock(&m_lock);
    if (!m_oids.contains(oid, Qt::CaseSensitive))
        m_oids.append(oid);
}

void CItem::RemoveOID(const QString& oid)
{
    QMutexLocker lock(&m_lock);
    m_oids.removeOne(oid);
}

void CItem::ClearOIDs()
{
    QMutexLocker lock(&m_lock);
    m_oids.clear();
}

void CItem::SetUID(quint64 uid)
{
    QMutexLocker lock(&m_lock);
    m_uid = uid;
}

// Picture and label keep menu pointers of their own, so a new menu must be passed on to both.
void CItem::SetContextMenu(QMenu* menu)
{
    m_menu = menu;
    m_picture.SetMenu(menu);
    m_label.SetMenu(menu);
}

IKernel* CItem::GetKernel() const
{
    return m_kernel;
}

// Name and address are read under one hold of the lock, so the two lines fit together. Without an
// address the label is the name alone.
QString CItem::LabelText() const
{
    QMutexLocker lock(&m_lock);
    const QString name = ElidedName::Of(m_name);
    if (IsNoAddress(m_address))
        return name;
    return name + QLatin1Char('\n') + m_address.toString();
}

void CItem::SetLabel()
{
    const QString text = LabelText();
    m_label.SetText(text);
    // The text starts with the name, cut or not. If the whole name is found at its start, nothing
    // was cut and the tool tip is cleared, which also removes one left by an earlier, longer name.
    const QString name = GetName();
    // A cut name is given whole in the tool tip.
    m_label.setToolTip(text.startsWith(name) ? QString() : PlainToolTip(name));
}

// The place is in the picture's coordinates, the label being its child. Under a framed picture 56
// wide, a label of 80 gets x -12 and sticks out equally on both sides. It must be called again
// whenever the size of either changes.
void CItem::PlaceLabel()
{
    const QRectF pixmapRect = m_picture.PixmapRect();
    const QRectF labelRect = m_label.boundingRect();
    m_label.setPos((pixmapRect.width() - labelRect.width()) * 0.5, pixmapRect.bottom() + 7.0);
}

// Moves the picture off the others. `counts` may narrow down which pictures are in the way; left
// empty, it excludes none. Without a container or a scene the picture stays put.
void CItem::AvoidOverlap(const std::function<bool(const QGraphicsItem*)>& counts)
{
    IItemsContainer* container = m_kernel ? m_kernel->GetItemsContainer() : nullptr;
    if (!container || !m_picture.scene())
        return;
    const QGraphicsItem* background = container->GetSceneBackgroundItem();
    // Only pictures count, and a picture's shape lies within its bounding rectangle: the
    // pictures near this one are found by their rectangles, and only they are tested by
    // shape (segments' shapes, stroked lines, cost far more to test).
    const auto overlapping = [this, background, &counts]() {
        const QList<QGraphicsItem*> near =
            m_picture.scene()->items(m_picture.sceneBoundingRect(), Qt::IntersectsItemBoundingRect);
        // The cheap tests come first, so the collision by shape is worked out only for pictures
        // that passed them. The picture itself is among the items found and has to be left out.
        return std::any_of(near.cbegin(), near.cend(), [this, background, &counts](QGraphicsItem* other) {
            return other != &m_picture && other->type() == GraphicsItemPicture && other != background
                   && (!counts || counts(other)) && m_picture.collidesWithItem(other, Qt::IntersectsItemShape);
        });
    };
    // The picture moves by whole steps until it overlaps no other picture. The step is
    // worked out from the pictures on its way, then confirmed by the scene's own test.
    const QPointF start = m_picture.pos();
    qint64 steps = 0;
    while (true) {
        steps = OverlapFreeStep::Find(&m_picture, background, steps);
        // Each place is worked out from the start, with the steps as a total, so no rounding adds
        // up over the rounds. Zero steps leave the picture where it was.
        m_picture.setPos(start + OverlapFreeStep::Step * double(steps));
        if (!overlapping())
            return;
        // The place just tried was refused, so the next search is given a count one higher;
        // otherwise it could come back with the same place for ever.
        ++steps;
    }
}

// Walks a copy of the links, so the lock is not held while they are updated.
void CItem::UpdateLinks()
{
    QList<ILink*> links;
    GetLinks(&links);
    for (ILink* link : std::as_const(links))
        static_cast<CLink*>(link)->UpdateAll();
}

// Gives the picture without a frame. The path is tried as a resource or a file first, and if
// nothing loads, as the name of one of the kernel's pixmaps. The result may still be null.
QPixmap CItem::LoadPicture() const
{
    const QString path = GetPicturePath();
    QPixmap picture;
    if (path.startsWith(QLatin1String(":/"))) {
        // The program's own pictures never change while it runs: found by their name alone,
        // without the file lookup that a picture from a file takes for each item.
        const QString key = QStringLiteral("CItem:resource:") + path;
        // Only a picture that loaded is put in the cache, so a failed one is tried again next
        // time.
        if (!QPixmapCache::find(key, &picture) && picture.load(path))
            QPixmapCache::insert(key, picture);
    } else {
        picture.load(path);
    }
    if (picture.isNull() && m_kernel) {
        if (const QPixmap* named = m_kernel->GetPixmap(path))
            picture = *named;
    }
    return picture;
}

// Puts a frame and a marker around the item's picture. With `texture` set, the brush and marker
// passed in are ignored and the item's own state is used; without it, the state plays no part,
// which lets MakePreviewPixmap ask for any colour and marker.
QPixmap CItem::ComposePicture(const QBrush& frameBrush, int marker, bool texture) const
{
    const QPixmap picture = LoadPicture();
    const QColor frameColour = texture ? m_stateColour : frameBrush.color();
    if (texture)
        marker = m_markerShape;
    // A map shows many items framed alike; they share one pixmap instead of a copy each.
    // Only plain colour frames are told apart by the key; the striped frame takes its colour
    // from the state alone.
    const Qt::BrushStyle style = texture ? Qt::TexturePattern : frameBrush.style();
    const bool shared = texture || style == Qt::SolidPattern || style == Qt::NoBrush;
    // Whatever changes the drawing has to be part of this key, or one item would be shown with
    // another's picture. Anything new that is drawn below must be added here as well.
    const QString key = QStringLiteral("CItem:%1:%2:%3:%4")
                            .arg(picture.cacheKey())
                            .arg(int(style))
                            .arg(frameColour.isValid() ? QString::number(frameColour.rgba()) : QString())
                            .arg(marker);
    QPixmap canvas;
    if (shared && QPixmapCache::find(key, &canvas))
        return canvas;

    const int w = picture.width();
    const int h = picture.height();
    // Four pixels of frame on each side: a picture of 48 by 48 gives 56 by 56. A null picture has
    // no size and gives an empty frame of 8 by 8.
    canvas = QPixmap(w + 8, h + 8);
    // The stripes do not cover everything; the white shows between them.
    canvas.fill(QColor(255, 255, 255, 255));

    QBrush brush = frameBrush;
    if (texture) {
        const QBitmap stripes =
            QPixmap(QStringLiteral(":/VirtualObjectTexture.png")).createMaskFromColor(Qt::black, Qt::MaskOutColor);
        brush = QBrush(m_stateColour, stripes);
    }

    QPainter painter(&canvas);
    painter.setBrush(Qt::NoBrush);
    // A pen one pixel wide draws past a rectangle's width and height by one, so the rectangle is
    // made one smaller to keep the outline on the canvas. The brush then fills inside the outline,
    // the picture covers its middle, and the marker comes last to lie on top.
    painter.drawRect(canvas.rect().adjusted(0, 0, -1, -1));
    painter.fillRect(canvas.rect().adjusted(1, 1, -1, -1), brush);
    painter.drawPixmap(4, 4, picture);
    DrawMarker(painter, marker, w, h);
    // The painter has to be done with the canvas before the canvas is copied into the cache.
    painter.end();
    if (shared)
        QPixmapCache::insert(key, canvas);
    return canvas;
}

// Composes the picture anew from the present state and passes the change on to the virtual object.
// The label is not moved: a new colour or marker leaves the size as it is, and callers that change
// the size place the label themselves.
void CItem::Repaint()
{
    m_picture.setPixmap(ComposePicture(QBrush(m_stateColour), m_markerShape, false));
    RefreshVirtualObject();
}

void CItem::ResetState()
{
    m_stateColour = QColor(QStringLiteral("grey"));
    m_markerShape = 0;
}

// Searches from the highest priority down, so the highest one with an active event decides how the
// item looks; -1 means there is none.
int CItem::ActivePriority() const
{
    for (int priority = PriorityCount - 1; priority >= 0; --priority) {
        if (m_activeEvents[priority] > 0)
            return priority;
    }
    return -1;
}

// Counts an event in or out and shows the highest priority left. With one event each at 1 and 3,
// the end of the one at 3 turns the item to the look of 1, and the end of the other back to grey.
// A priority out of range is ignored, and a counter does not go below zero. While any event is
// active, the kernel must not be null.
void CItem::ChangeActiveEvents(int priority, bool active)
{
    if (priority < 0 || priority >= PriorityCount)
        return;
    int& counter = m_activeEvents[priority];
    counter = active ? counter + 1 : std::max(0, counter - 1);
    const int top = ActivePriority();
    if (top < 0) {
        ResetState();
        Repaint();
        return;
    }
    const EventPriorityProperties properties = m_kernel->GetPriorityProperties(top);
    // Composing is skipped when the look stays the same, as when a second event of the top
    // priority arrives.
    if (properties.itemColour != m_stateColour || properties.markerShape != m_markerShape) {
        m_stateColour = properties.itemColour;
        m_markerShape = properties.markerShape;
        Repaint();
    }
}

// Reads the colour and marker of the top priority again, for when the kernel's properties have
// changed but the item's events have not. An item without active events keeps the look of
// ResetState.
void CItem::RefreshStateColour()
{
    const int top = ActivePriority();
    if (top < 0)
        return;
    const EventPriorityProperties properties = m_kernel->GetPriorityProperties(top);
    m_stateColour = properties.itemColour;
    m_markerShape = properties.markerShape;
    Repaint();
}

QColor CItem::GetStateColour() const
{
    return m_stateColour;
}

int CItem::GetMarkerShape() const
{
    return m_markerShape;
}

// Builds a passing item, without parent or menu, just to use its loading and framing. It is gone
// on return; the pixmap handed back does not depend on it. A null kernel leaves the params at
// their defaults.
QPixmap CItem::MakePreviewPixmap(IKernel* kernel, const QString& picturePath, const QColor& frameColour, int marker)
{
    ItemParams params;
    if (IItemsContainer* container = kernel ? kernel->GetItemsContainer() : nullptr)
        container->InitItemParams(&params, 1);
    CItem item(kernel, nullptr, &params, nullptr);
    item.SetPicturePath(picturePath);
    return item.ComposePicture(QBrush(frameColour), marker, false);
}

// Does not create the virtual object. One made later misses nothing, as its constructor reads the
// item's picture and name at that time.
void CItem::RefreshVirtualObject()
{
    if (m_virtualObject)
        m_virtualObject->Refresh();
}

void CItem::SelectVirtualObjectPicture()
{
    if (m_virtualObject)
        m_virtualObject->GetPicture()->setSelected(true);
}

CVirtualObject* CItem::GetVirtualObject()
{
    // Made when first asked for, not with the item: few items ever stand on another map,
    // and on a large map the copies, a picture and a label each, cost as much as the items.
    if (!m_virtualObject)
        m_virtualObject = std::make_unique<CVirtualObject>(this, m_kernel);
    return m_virtualObject.get();
}

// Unlike GetVirtualObject, this makes nothing and may give null, so asking does not cost an item
// its copy.
CVirtualObject* CItem::FindVirtualObject() const
{
    return m_virtualObject.get();
}

bool CItem::IsBold() const
{
    return m_bold;
}

void CItem::SetBold(bool bold)
{
    m_bold = bold;
}

// Only stores the position for GetParams to give out; the picture is not moved.
void CItem::StorePosition(const QPointF& position)
{
    QMutexLocker lock(&m_lock);
    m_position = position;
}
