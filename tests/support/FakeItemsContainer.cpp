#include "FakeItemsContainer.h"

#include <QMutexLocker>

void FakeItemsContainer::SetItem(quint64 uid, const QString& name, const QHostAddress& address)
{
    QMutexLocker lock(&m_mutex);
    m_items.insert(uid, {name, address});
}

QString FakeItemsContainer::GetNameByUID(quint64 uid)
{
    QMutexLocker lock(&m_mutex);
    return m_items.value(uid).name;
}

bool FakeItemsContainer::HasAddressByUID(quint64 uid)
{
    return GetAddressByUID(uid) != QHostAddress(QHostAddress::AnyIPv4);
}

QHostAddress FakeItemsContainer::GetAddressByUID(quint64 uid)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_items.constFind(uid);
    if (found == m_items.cend() || found->address.isNull())
        return QHostAddress(QHostAddress::AnyIPv4);
    return found->address;
}

