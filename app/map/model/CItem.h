#pragma once

#include "IItem.h"
#include "ItemParams.h"
#include "MyGraphicsPixmapItem.h"
#include "MyGraphicsTextItem.h"

#include <QBrush>
#include <QColor>
#include <QMutex>
#include <QPixmap>

#include <array>
#include <functional>
#include <memory>

class CVirtualObject;
class IKernel;
class QMenu;

// A map item: a device or a container. Lives on the GUI thread; the SNMP and
// event threads reach it through the items container's by-UID calls while the
// GUI thread may edit it, so the values those calls read are kept under the
// item's own lock (a leaf lock, taken after the container's registry mutex).
class CItem : public IItem
{
public:
    static constexpr int PriorityCount = 7;

    CItem(IKernel* kernel, IItem* parent, const ItemParams* params, QMenu* menu);
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;
    virtual ~CItem();

    void GetParams(ItemParams* out) const override;
    QString GetName() const override;
    bool IsContainer() const override;
    QGraphicsPixmapItem* GetPictureItem() override;
    QString GetMapFile() const override;
    double GetScale() const override;
    void SetScale(double scale) override;
    bool HasAddress() const override;
    QHostAddress GetAddress() const override;
    int GetTelnetPort() const override;
    int GetSshPort() const override;
    bool GetCatchTraps() const override;
    bool HasUnconfirmedEvents() const override;
    void ChangeUnconfirmedEvents(bool add) override;
    IItem* GetChild(int index) const override;
    IItem* GetParent() const override;
    int GetRow() const override;
    int IndexOfChild(IItem* child) const override;
    int GetChildCount() const override;
    void SetParent(IItem* parent) override;
    void ShowOnScene(IScene* scene) override;
    quint64 GetUID() const override;
    void GetLinks(QList<ILink*>* out) const override;
    void AddLink(ILink* link) override;
    void RemoveLink(ILink* link) override;
    void GetOIDs(QStringList* out) const override;
    void ClearProperties() override;
    void SetProperty(const QString& key, const QVariant& value) override;
    QVariant GetProperty(const QString& key) const override;
    void GetProperties(QMap<QString, QVariant>* out) const override;
    void ShowContextMenu(const QPoint& globalPos) override;
    int GetType() const override;
    void SetType(int type) override;
    void SetName(const QString& name) override;
    QString GetDescription() const override;
    void SetDescription(const QString& description) override;
    void SetContainer(bool isContainer) override;
    int GetReservedValue() const override;
    void SetReservedValue(int value) override;
    QString GetPicturePath() const override;
    void SetPicturePath(const QString& path) override;
    void SetMapFile(const QString& mapFile) override;
    QGraphicsTextItem* GetLabelItem() override;
    void SetAddress(const QHostAddress& address) override;
    QString GetMAC() const override;
    void SetMAC(const QString& mac) override;
    void SetTelnetPort(int port) override;
    void SetSshPort(int port) override;
    int GetSNMPPort() const override;
    void SetSNMPPort(int port) override;
    void SetCatchTraps(bool catchTraps) override;
    QString GetReadCommunity() const override;
    void SetReadCommunity(const QString& community) override;
    QString GetWriteCommunity() const override;
    void SetWriteCommunity(const QString& community) override;
    QString GetTrapCommunity() const override;
    void SetTrapCommunity(const QString& community) override;
    int GetReadVersion() const override;
    void SetReadVersion(int version) override;
    int GetWriteVersion() const override;
    void SetWriteVersion(int version) override;
    QString GetContextEngineID() const override;
    void SetContextEngineID(const QString& engineID) override;
    QString GetContextName() const override;
    void SetContextName(const QString& contextName) override;
    int GetAuthProtocol() const override;
    void SetAuthProtocol(int protocol) override;
    int GetPrivProtocol() const override;
    void SetPrivProtocol(int protocol) override;
    QString GetNoAuthSecurityName() const override;
    void SetNoAuthSecurityName(const QString& name) override;
    QString GetAuthSecurityName() const override;
    void SetAuthSecurityName(const QString& name) override;
    QString GetAuthPassword() const override;
    void SetAuthPassword(const QString& password) override;
    QString GetPrivPassword() const override;
    void SetPrivPassword(const QString& password) override;
    int GetPollType() const override;
    void SetPollType(int pollType) override;
    int GetPollPeriod() const override;
    void SetPollPeriod(int period) override;
    void InsertChild(IItem* child, int index) override;
    bool RemoveChild(IItem* child) override;
    IItem* TakeChild(int index) override;
    void AddOID(const QString& oid) override;
    void RemoveOID(const QString& oid) override;
    void ClearOIDs() override;

    // Given once by the items container when it registers a new item.
    void SetUID(quint64 uid);
    // As ShowOnScene; without `place` the picture stays where it stands, for a caller that
    // knows it overlaps no picture on the scene.
    void ShowOnScene(IScene* scene, bool place);
    void SetContextMenu(QMenu* menu);
    IKernel* GetKernel() const;
    // The label as the map's own code uses it (GetLabelItem hands it out as a
    // text item).
    MyGraphicsTextItem* GetLabel();
    void PlaceLabel();
    // counts, when given, says which other pictures count as overlaps.
    void AvoidOverlap(const std::function<bool(const QGraphicsItem*)>& counts = {});
    void UpdateLinks();

    QPixmap LoadPicture() const;
    QPixmap ComposePicture(const QBrush& frameBrush, int marker, bool texture) const;
    void Repaint();
    void ResetState();
    void ChangeActiveEvents(int priority, bool active);
    void RefreshStateColour();
    QColor GetStateColour() const;
    int GetMarkerShape() const;
    static QPixmap MakePreviewPixmap(IKernel* kernel, const QString& picturePath, const QColor& frameColour,
                                     int marker);

    void RefreshVirtualObject();
    void SelectVirtualObjectPicture();
    // The item's virtual object, made when it is first asked for.
    CVirtualObject* GetVirtualObject();
    // The virtual object when it has been made, else null.
    CVirtualObject* FindVirtualObject() const;

    bool IsBold() const;
    void SetBold(bool bold);

    // Called by the picture whenever it has moved, so that other threads read
    // the position without touching the graphics item.
    void StorePosition(const QPointF& position);

private:
    // The active priority, -1 when no event is active.
    int ActivePriority() const;
    QString LabelText() const;
    // The label's text and, for a cut name, its tool tip.
    void SetLabel();

    IKernel* m_kernel;
    QMenu* m_menu;

    int m_type;
    QString m_name;
    QString m_description;
    bool m_isContainer;
    int m_reservedValue;
    QHostAddress m_address;
    QString m_mac;
    int m_telnetPort;
    int m_sshPort;
    int m_snmpPort;
    bool m_catchTraps;
    QString m_readCommunity;
    QString m_writeCommunity;
    QString m_trapCommunity;
    int m_readVersion;
    int m_writeVersion;
    QString m_contextEngineID;
    QString m_contextName;
    int m_authProtocol;
    int m_privProtocol;
    QString m_noAuthSecurityName;
    QString m_authSecurityName;
    QString m_authPassword;
    QString m_privPassword;
    int m_pollType;
    int m_pollPeriod;

    MyGraphicsPixmapItem m_picture;
    MyGraphicsTextItem m_label;

    QString m_picturePath;
    QString m_mapFile;
    double m_scale = 1.0;
    int m_unconfirmedEvents = 0;
    QStringList m_oids;
    QMap<QString, QVariant> m_properties;
    QList<ILink*> m_links;
    QList<IItem*> m_children;
    IItem* m_parent;
    quint64 m_uid;
    std::array<int, PriorityCount> m_activeEvents{};
    QColor m_stateColour;
    int m_markerShape = 0;
    std::unique_ptr<CVirtualObject> m_virtualObject;
    bool m_bold = false;

    QPointF m_position;
    // Guards the parameter values, the OIDs, the property map, the link list
    // and m_position.
    mutable QMutex m_lock;
};
