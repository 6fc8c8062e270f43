/*
 * Keeps devices, their properties and a log of event count updates in memory, all under one mutex.
 * Tests fill the device map, the by-UID calls look it up, and what the code under test writes can
 * be read back as copies. The IPv4 wildcard address stands for "no address" throughout, so lookups
 * by address pass over it. The mutex is not recursive: a method that calls another public one must
 * not hold it.
 */
#include "FakeItemsContainer.h"

#include "KnobRecord.h"
#include "SegmentRecord.h"

#include <QMutexLocker>

FakeItemsContainer::FakeItemsContainer()
{
    // The root exists from the start, so UID 0 resolves like a device; its wildcard address keeps
    // it out of the address lookups.
    ItemParams root;
    root.uid = 0;
    root.isContainer = true;
    root.address = QHostAddress(QHostAddress::AnyIPv4);
    m_devices.insert(0, root);
}

void FakeItemsContainer::AddDevice(const ItemParams& params)
{
    QMutexLocker lock(&m_mutex);
    // Replaces the whole record under that UID but leaves properties set earlier in place; only
    // RemoveDevice drops those.
    m_devices.insert(params.uid, params);
}

void FakeItemsContainer::SetItem(quint64 uid, const QString& name, const QHostAddress& address)
{
    ItemParams params;
    params.type = 1;
    params.uid = uid;
    params.name = name;
    // A null address, the default argument, becomes the wildcard, so HasAddressByUID answers false
    // for a device given only a name.
    params.address = address.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : address;
    // AddDevice takes the lock itself, so it is not held here.
    AddDevice(params);
}

void FakeItemsContainer::RemoveDevice(quint64 uid)
{
    QMutexLocker lock(&m_mutex);
    m_devices.remove(uid);
    m_properties.remove(uid);
}

void FakeItemsContainer::SetRootTraps(bool catchTraps, const QString& trapCommunity)
{
    QMutexLocker lock(&m_mutex);
    m_devices[0].catchTraps = catchTraps;
    m_devices[0].trapCommunity = trapCommunity;
}

QMap<QString, QVariant> FakeItemsContainer::Properties(quint64 uid)
{
    QMutexLocker lock(&m_mutex);
    return m_properties.value(uid);
}

QString FakeItemsContainer::GetNameByUID(quint64 uid)
{
    QMutexLocker lock(&m_mutex);
    // An unknown UID yields a default ItemParams, hence its default name; the port and trap
    // getters fall back the same way.
    return m_devices.value(uid).name;
}

bool FakeItemsContainer::HasAddressByUID(quint64 uid)
{
    // No lock here, since GetAddressByUID takes it; an unknown UID gets the wildcard back and so
    // counts as having no address.
    return GetAddressByUID(uid) != QHostAddress(QHostAddress::AnyIPv4);
}

QHostAddress FakeItemsContainer::GetAddressByUID(quint64 uid)
{
    QMutexLocker lock(&m_mutex);
    auto device = m_devices.constFind(uid);
    return device == m_devices.constEnd() ? QHostAddress(QHostAddress::AnyIPv4) : device->address;
}

int FakeItemsContainer::GetTelnetPortByUID(quint64 uid)
{
    QMutexLocker lock(&m_mutex);
    return m_devices.value(uid).telnetPort;
}

int FakeItemsContainer::GetSshPortByUID(quint64 uid)
{
    QMutexLocker lock(&m_mutex);
    return m_devices.value(uid).sshPort;
}

bool FakeItemsContainer::GetCatchTrapsByUID(quint64 uid)
{
    QMutexLocker lock(&m_mutex);
    return m_devices.value(uid).catchTraps;
}

void FakeItemsContainer::SetPropertyByUID(quint64 uid, const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    // Writes for unknown UIDs are dropped, so a late result cannot bring back properties of a
    // removed device.
    if (m_devices.contains(uid))
        m_properties[uid].insert(key, value);
}

void FakeItemsContainer::GetPropertiesByUID(quint64 uid, QMap<QString, QVariant>* out)
{
    QMutexLocker lock(&m_mutex);
    *out = m_properties.value(uid);
}

bool FakeItemsContainer::GetItemParamsByUID(quint64 uid, ItemParams* out)
{
    QMutexLocker lock(&m_mutex);
    auto device = m_devices.constFind(uid);
    // On failure the caller's record is left untouched.
    if (device == m_devices.constEnd())
        return false;
    *out = *device;
    return true;
}

void FakeItemsContainer::GetAddressedUIDs(QList<quint64>* out)
{
    QMutexLocker lock(&m_mutex);
    out->clear();
    // QMap iterates by key, so the UIDs come out in ascending order.
    for (auto device = m_devices.constBegin(); device != m_devices.constEnd(); ++device)
        if (device->address != QHostAddress(QHostAddress::AnyIPv4) && !device->address.isNull())
            out->append(device.key());
}

quint64 FakeItemsContainer::GetUIDByAddress(const QHostAddress& address)
{
    QMutexLocker lock(&m_mutex);
    // With two devices on one address, say UIDs 5 and 9, the ascending walk returns 5.
    for (auto device = m_devices.constBegin(); device != m_devices.constEnd(); ++device) {
        const bool addressed = device->address != QHostAddress(QHostAddress::AnyIPv4) && !device->address.isNull();
        if (addressed && device->address.toString() == address.toString())
            return device.key();
    }
    // 0 means not found; it cannot be confused with the root while that keeps its wildcard
    // address.
    return 0;
}

void FakeItemsContainer::UpdateItemEventCount(quint64 uid, int priority, bool active)
{
    QMutexLocker lock(&m_mutex);
    // Logged in call order and without checking that the UID exists, so repeated and stray updates
    // show up too.
    m_countUpdates.append({uid, priority, active});
}

QList<FakeItemsContainer::CountUpdate> FakeItemsContainer::CountUpdates()
{
    QMutexLocker lock(&m_mutex);
    return m_countUpdates;
}
