#pragma once

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

class ILink;
class IScene;
class QGraphicsPixmapItem;
class QGraphicsTextItem;
struct ItemParams;

// A map item (device or container). Plug-in modules call it through the
// table, so the order of the operations is fixed. List out-parameters are
// cleared before they are filled.
class IItem
{
public:
    // Every field of *out; position is the picture's current position.
    virtual void GetParams(ItemParams *out) const = 0;
    virtual QString GetName() const = 0;
    virtual bool IsContainer() const = 0;
    virtual QGraphicsPixmapItem *GetPictureItem() = 0;
    virtual QString GetMapFile() const = 0;
    // Zoom of the item's own map.
    virtual double GetScale() const = 0;
    virtual void SetScale(double scale) = 0;
    // The address differs from 0.0.0.0.
    virtual bool HasAddress() const = 0;
    virtual QHostAddress GetAddress() const = 0;
    virtual int GetTelnetPort() const = 0;
    virtual int GetSshPort() const = 0;
    virtual bool GetCatchTraps() const = 0;
    virtual bool HasUnconfirmedEvents() const = 0;
    virtual void ChangeUnconfirmedEvents(bool add) = 0;
    // Null when index is not a valid row.
    virtual IItem *GetChild(int index) const = 0;
    virtual IItem *GetParent() const = 0;
    // 0 without a parent.
    virtual int GetRow() const = 0;
    // -1 when child is not a child of this item.
    virtual int IndexOfChild(IItem *child) const = 0;
    virtual int GetChildCount() const = 0;
    // Stores the pointer only.
    virtual void SetParent(IItem *parent) = 0;
    virtual void ShowOnScene(IScene *scene) = 0;
    virtual quint64 GetUID() const = 0;
    virtual void GetLinks(QList<ILink *> *out) const = 0;
    virtual void AddLink(ILink *link) = 0;
    // Removes the first occurrence.
    virtual void RemoveLink(ILink *link) = 0;
    virtual void GetOIDs(QStringList *out) const = 0;
    virtual void ClearProperties() = 0;
    virtual void SetProperty(const QString &key, const QVariant &value) = 0;
    // Invalid QVariant when the key is absent.
    virtual QVariant GetProperty(const QString &key) const = 0;
    virtual void GetProperties(QMap<QString, QVariant> *out) const = 0;
    virtual void ShowContextMenu(const QPoint &globalPos) = 0;
    virtual int GetType() const = 0;
    virtual void SetType(int type) = 0;
    // Also rebuilds and re-places the label and refreshes the virtual object.
    virtual void SetName(const QString &name) = 0;
    virtual QString GetDescription() const = 0;
    virtual void SetDescription(const QString &description) = 0;
    virtual void SetContainer(bool isContainer) = 0;
    virtual int GetReservedValue() const = 0;
    virtual void SetReservedValue(int value) = 0;
    virtual QString GetPicturePath() const = 0;
    // Also recomposes the picture and re-places the label.
    virtual void SetPicturePath(const QString &path) = 0;
    virtual void SetMapFile(const QString &mapFile) = 0;
    virtual QGraphicsTextItem *GetLabelItem() = 0;
    // The label keeps its text until the next SetName.
    virtual void SetAddress(const QHostAddress &address) = 0;
    virtual QString GetMAC() const = 0;
    virtual void SetMAC(const QString &mac) = 0;
    virtual void SetTelnetPort(int port) = 0;
    virtual void SetSshPort(int port) = 0;
    virtual int GetSNMPPort() const = 0;
    virtual void SetSNMPPort(int port) = 0;
    virtual void SetCatchTraps(bool catchTraps) = 0;
    virtual QString GetReadCommunity() const = 0;
    virtual void SetReadCommunity(const QString &community) = 0;
    virtual QString GetWriteCommunity() const = 0;
    virtual void SetWriteCommunity(const QString &community) = 0;
    virtual QString GetTrapCommunity() const = 0;
    virtual void SetTrapCommunity(const QString &community) = 0;
    virtual int GetReadVersion() const = 0;
    virtual void SetReadVersion(int version) = 0;
    virtual int GetWriteVersion() const = 0;
    virtual void SetWriteVersion(int version) = 0;
    virtual QString GetContextEngineID() const = 0;
    virtual void SetContextEngineID(const QString &engineID) = 0;
    virtual QString GetContextName() const = 0;
    virtual void SetContextName(const QString &contextName) = 0;
    virtual int GetAuthProtocol() const = 0;
    virtual void SetAuthProtocol(int protocol) = 0;
    virtual int GetPrivProtocol() const = 0;
    virtual void SetPrivProtocol(int protocol) = 0;
    virtual QString GetNoAuthSecurityName() const = 0;
    virtual void SetNoAuthSecurityName(const QString &name) = 0;
    virtual QString GetAuthSecurityName() const = 0;
    virtual void SetAuthSecurityName(const QString &name) = 0;
    virtual QString GetAuthPassword() const = 0;
    virtual void SetAuthPassword(const QString &password) = 0;
    virtual QString GetPrivPassword() const = 0;
    virtual void SetPrivPassword(const QString &password) = 0;
    virtual int GetPollType() const = 0;
    virtual void SetPollType(int pollType) = 0;
    // Milliseconds.
    virtual int GetPollPeriod() const = 0;
    virtual void SetPollPeriod(int period) = 0;
    // Inserts child at index, then sets its parent to this item.
    virtual void InsertChild(IItem *child, int index) = 0;
    // False when child is not a child of this item.
    virtual bool RemoveChild(IItem *child) = 0;
    // Null when index is not a valid row.
    virtual IItem *TakeChild(int index) = 0;
    // Appended unless the same text (case-sensitive) is already there.
    virtual void AddOID(const QString &oid) = 0;
    // Removes the first occurrence.
    virtual void RemoveOID(const QString &oid) = 0;
    virtual void ClearOIDs() = 0;

protected:
    // Only the items container destroys items, as CItem.
    ~IItem() = default;
};
