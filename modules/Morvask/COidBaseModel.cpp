#include "COidBaseModel.h"

#include "IKernel.h"
#include "ISMIData.h"

#include <QRegExp>

#include <algorithm>

COidBaseModel::COidBaseModel(IKernel* kernel, quint64 uid, bool writable)
    : m_kernel(kernel)
    , m_device(kernel, uid)
    , m_writable(writable)
{
}

int COidBaseModel::OidCount() const
{
    return int(m_oids.size());
}

QString COidBaseModel::OidAt(int position) const
{
    return m_oids.value(position);
}

QString COidBaseModel::OidOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == NoEntry)
        return {};
    return m_oids.value(int(index.internalId()));
}

void COidBaseModel::SetChanged(const QString& oid, bool changed)
{
    if (changed) {
        if (!m_changed.contains(oid))
            m_changed.append(oid);
    } else {
        m_changed.removeOne(oid);
    }
}

void COidBaseModel::GetChangedOids(QStringList* out) const
{
    *out = m_changed;
}

QStringList COidBaseModel::SelectOids(const QStringList& keys, bool restrict, const QStringList& patterns,
                                      bool skipEmptyPatterns)
{
    if (!restrict)
        return keys;
    QStringList oids;
    for (const QString& pattern : patterns) {
        if (skipEmptyPatterns && pattern.isEmpty())
            continue;
        const QRegExp expression(pattern + QStringLiteral(".*"), Qt::CaseSensitive, QRegExp::Wildcard);
        for (const QString& key : keys) {
            if (expression.indexIn(key) != -1)
                oids.append(key);
        }
    }
    return oids;
}

QList<qulonglong> COidBaseModel::OidNumbers(const QString& oid)
{
    QList<qulonglong> numbers;
    for (const QStringView part : QStringView(oid).split(QLatin1Char('.')))
        numbers.append(part.toULongLong(nullptr, 10));
    return numbers;
}

bool COidBaseModel::NumbersLess(const QList<qulonglong>& a, const QList<qulonglong>& b)
{
    return std::lexicographical_compare(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

bool COidBaseModel::OidLess(const QString& a, const QString& b)
{
    return NumbersLess(OidNumbers(a), OidNumbers(b));
}

void COidBaseModel::SetOids(const QStringList& oids)
{
    m_oids = oids;
    m_positions.clear();
    m_positions.reserve(m_oids.size());
    // Backwards, so that a key that several patterns select keeps its first position.
    for (qsizetype i = m_oids.size() - 1; i >= 0; --i)
        m_positions.insert(m_oids[i], i);
}

qsizetype COidBaseModel::PositionOf(const QString& oid) const
{
    return m_positions.value(oid, -1);
}

QModelIndex COidBaseModel::parent(const QModelIndex&) const
{
    return {};
}

bool COidBaseModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QString oid = OidOf(index);
    if (oid.isEmpty())
        return false;
    if (role == Qt::EditRole) {
        if (!m_writable || !IsOidWritable(oid))
            return false;
        m_device.SetProperty(oid, value);
    } else if (role == Qt::UserRole) {
        SetChanged(oid, value.toBool());
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

ISMIData* COidBaseModel::Smi() const
{
    return m_kernel ? m_kernel->GetSMIData() : nullptr;
}

bool COidBaseModel::IsOidWritable(const QString& oid) const
{
    ISMIData* smi = Smi();
    return smi && smi->IsWritable(oid);
}

QVariant COidBaseModel::data(const QModelIndex& index, int role) const
{
    const QString oid = OidOf(index);
    if (oid.isEmpty())
        return {};
    switch (role) {
    case Qt::UserRole:
        return m_changed.contains(oid);
    case Qt::ForegroundRole:
        if (m_writable && IsOidWritable(oid))
            return m_changed.contains(oid) ? m_changedColour : m_writableColour;
        return m_plainColour;
    case Qt::DisplayRole:
        return DisplayText(index, oid);
    default:
        return {};
    }
}

QVariant COidBaseModel::ValueText(const QString& oid) const
{
    const QVariant value = m_device.Property(oid);
    ISMIData* smi = Smi();
    return smi ? smi->GetEnumName(oid, value) : value.toString();
}

Qt::ItemFlags COidBaseModel::flags(const QModelIndex& index) const
{
    const QString oid = OidOf(index);
    if (oid.isEmpty())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    if (IsValueColumn(index.column()) && m_writable && IsOidWritable(oid))
        flags |= Qt::ItemIsEditable;
    return flags;
}
