/*
 * Base for models that show a device's SNMP variables by OID. SelectOids filters and orders the
 * keys, SetOids stores a list together with its reverse map, and an index carries a position in
 * that list as its internal id, which OidOf turns back into an OID for data, setData and flags.
 * Values are not kept here but read and written through m_device on each call; the marks for
 * changed and not refreshed OIDs live in the model and decide how an entry looks.
 */
#include "COidBaseModel.h"

#include "IKernel.h"
#include "ISMIData.h"

#include <QFont>
#include <QRegExp>
#include <QtEndian>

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
    // An empty result means no entry, and data, setData and flags all stop on it. A position past
    // the list gives the same, as value() then returns an empty string.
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
        // One removal is enough, since no OID is added twice.
        m_changed.removeOne(oid);
    }
}

void COidBaseModel::GetChangedOids(QStringList* out) const
{
    *out = m_changed;
}

void COidBaseModel::SetNotRefreshed(const QSet<QString>& oids)
{
    m_notRefreshed = oids;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QStringList COidBaseModel::SelectOids(const QStringList& keys, bool restrict, const QStringList& patterns,
                                      bool skipEmptyPatterns)
{
    const QStringList ordered = SortedOids(keys);
    if (!restrict)
        return ordered;
    QStringList oids;
    for (const QString& pattern : patterns) {
        if (skipEmptyPatterns && pattern.isEmpty())
            continue;
        const QRegExp subtree(pattern + QStringLiteral(".*"), Qt::CaseSensitive, QRegExp::Wildcard);
        // The pattern itself names an instance when its walk found nothing and a GET did.
        const QRegExp itself(pattern, Qt::CaseSensitive, QRegExp::Wildcard);
        // Results follow the order of the patterns, and a key that two of them select is listed
        // twice.
        for (const QString& key : ordered) {
            if (subtree.indexIn(key) != -1 || (!pattern.isEmpty() && itself.exactMatch(key)))
                oids.append(key);
        }
    }
    return oids;
}

QStringList COidBaseModel::SortedOids(const QStringList& oids)
{
    QList<std::pair<QByteArray, QString>> keyed;
    keyed.reserve(oids.size());
    for (const QString& oid : oids)
        keyed.append({OidKey(oid), oid});
    // Texts that are equal as numbers ("1.01", "1.1") keep their text order.
    std::sort(keyed.begin(), keyed.end());
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (const auto& [key, oid] : std::as_const(keyed))
        sorted.append(oid);
    return sorted;
}

QByteArray COidBaseModel::OidKey(const QString& oid)
{
    QByteArray key;
    key.reserve((oid.count(QLatin1Char('.')) + 1) * qsizetype(sizeof(quint64)));
    for (const QStringView part : QStringView(oid).tokenize(QLatin1Char('.'))) {
        // Each part takes eight bytes, highest first, so comparing keys as bytes compares the
        // parts as numbers: 1.9 sorts before 1.10, the reverse of their text order, and 1.3 before
        // 1.3.0. A part that is no number counts as 0.
        const quint64 number = qToBigEndian<quint64>(part.toULongLong(nullptr, 10));
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    }
    return key;
}

bool COidBaseModel::OidLess(const QString& a, const QString& b)
{
    return OidKey(a) < OidKey(b);
}

void COidBaseModel::SetOids(const QStringList& oids)
{
    // No model signal is sent here; with a view attached, the change belongs inside a model reset.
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
        // Storing the value does not mark the OID as changed; that takes a second call with
        // Qt::UserRole.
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
    // Without a kernel or SMI data no OID counts as writable, so editing is off, and ValueText
    // falls back to the plain value.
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
        // The first match wins: a changed, writable OID outranks one that was not refreshed, and
        // that outranks mere writability.
        if (m_changed.contains(oid) && m_writable && IsOidWritable(oid))
            return m_changedColour;
        if (m_notRefreshed.contains(oid))
            return m_notRefreshedColour;
        if (m_writable && IsOidWritable(oid))
            return m_writableColour;
        return m_plainColour;
    case Qt::FontRole:
        if (m_notRefreshed.contains(oid)) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole:
        if (m_notRefreshed.contains(oid))
            return tr("Не обновлено последним чтением: значение прошлого чтения");
        return {};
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
    // setData repeats the writability test, as a call there need not go through flags.
    if (IsValueColumn(index.column()) && m_writable && IsOidWritable(oid))
        flags |= Qt::ItemIsEditable;
    return flags;
}
