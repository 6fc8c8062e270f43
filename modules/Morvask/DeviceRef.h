#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class IItemsContainer;
class IKernel;
struct ItemParams;

// A device named by its UID. Every access goes through the items container's locked
// by-UID calls, so the device may be deleted from the map (or written by the SNMP
// threads) at any time without leaving a dangling pointer here.
class DeviceRef
{
public:
    DeviceRef(IKernel* kernel, quint64 uid);

    quint64 Uid() const { return m_uid; }
    bool Exists() const;
    // False when the device is gone.
    bool Params(ItemParams* out) const;
    QStringList Oids() const;
    // Invalid when the device or the key is absent.
    QVariant Property(const QString& oid) const;
    void SetProperty(const QString& oid, const QVariant& value) const;
    QMap<QString, QVariant> Properties() const;

private:
    IItemsContainer* Container() const;

    IKernel* m_kernel;
    quint64 m_uid;
};
