/*
 * Reaches one device through the items container by its UID, asking the kernel for the container
 * again on each access and holding no pointer to the device. Exists and Oids are built on Params,
 * and Property on Properties. Without a kernel or a container, reads come back false or empty and
 * writes are dropped.
 */
#include "DeviceRef.h"

#include "IItemsContainer.h"
#include "IKernel.h"
#include "ItemParams.h"

DeviceRef::DeviceRef(IKernel* kernel, quint64 uid)
    : m_kernel(kernel)
    , m_uid(uid)
{
}

IItemsContainer* DeviceRef::Container() const
{
    return m_kernel ? m_kernel->GetItemsContainer() : nullptr;
}

bool DeviceRef::Params(ItemParams* out) const
{
    IItemsContainer* container = Container();
    return container && container->GetItemParamsByUID(m_uid, out);
}

bool DeviceRef::Exists() const
{
    ItemParams params;
    return Params(&params);
}

QStringList DeviceRef::Oids() const
{
    ItemParams params;
    return Params(&params) ? params.oids : QStringList();
}

// Fetches the whole property map to read one key; for several values, call Properties once and
// look them up there.
QVariant DeviceRef::Property(const QString& oid) const
{
    return Properties().value(oid);
}

void DeviceRef::SetProperty(const QString& oid, const QVariant& value) const
{
    // A write for a UID that the container no longer knows is dropped here.
    if (IItemsContainer* container = Container(); container && Exists())
        container->SetPropertyByUID(m_uid, oid, value);
}

QMap<QString, QVariant> DeviceRef::Properties() const
{
    QMap<QString, QVariant> properties;
    if (IItemsContainer* container = Container())
        container->GetPropertiesByUID(m_uid, &properties);
    return properties;
}
