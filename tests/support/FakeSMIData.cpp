/*
 * Answers name lookups from a map that the test fills, with one mutex around each access to it.
 */
#include "FakeSMIData.h"

#include <QMutexLocker>

void FakeSMIData::SetResolveTable(const QMap<QString, QString>& nameToOid)
{
    QMutexLocker lock(&m_mutex);
    m_table = nameToOid;
}

void FakeSMIData::AddResolve(const QString& name, const QString& numericOid)
{
    QMutexLocker lock(&m_mutex);
    m_table.insert(name, numericOid);
}

// The module is ignored. Keys are tried before values: with "a" mapped to "1.3", both "a" and
// "1.3" give "1.3".
QString FakeSMIData::ResolveOid(QString name, QString)
{
    QMutexLocker lock(&m_mutex);
    if (name.isEmpty())
        return {};
    const auto found = m_table.constFind(name);
    if (found != m_table.cend())
        return found.value();
    for (const QString& oid : std::as_const(m_table)) {
        if (oid == name)
            return oid;
    }
    return {};
}

bool FakeSMIData::VarbindToValue(QVariant* out, const SnmpValue&)
{
    *out = QVariant();
    return false;
}
