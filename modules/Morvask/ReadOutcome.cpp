/*
 * Collects how each root of a read ended and judges the shown values from that. The recording
 * calls come first, while the read runs; NotRefreshed and Message then evaluate what was recorded.
 * Both depend on Failed, so a read without failure gives an empty set and an empty message.
 */
#include "ReadOutcome.h"

ReadOutcome::ReadOutcome(const QMap<QString, QVariant>& before)
    : m_before(before)
{
}

void ReadOutcome::RootRead(const QString& root)
{
    m_read.append(root);
}

void ReadOutcome::RootTimedOut(const QString& root)
{
    m_timedOut.append(root);
}

void ReadOutcome::RootFailed(const QString& root)
{
    m_failed.append(root);
}

void ReadOutcome::RootRefused(const QString& root)
{
    m_refused.append(root);
}

void ReadOutcome::Cancelled()
{
    m_cancelled = true;
}

bool ReadOutcome::Failed() const
{
    // One root that did not come through, or a cancel, makes the whole read count as failed, even
    // if other roots were read to their end.
    return m_cancelled || !m_timedOut.isEmpty() || !m_failed.isEmpty() || !m_refused.isEmpty();
}

bool ReadOutcome::UnderReadRoot(const QString& oid) const
{
    for (const QString& root : m_read) {
        if (oid == root || (oid.startsWith(root) && oid.size() > root.size() && oid[root.size()] == QLatin1Char('.')))
            return true;
    }
    return false;
}

QSet<QString> ReadOutcome::NotRefreshed(const QStringList& shown, const QMap<QString, QVariant>& after) const
{
    QSet<QString> stale;
    if (!Failed())
        return stale;
    for (const QString& oid : shown) {
        if (UnderReadRoot(oid))
            continue;
        // A value that changed came with this read; one that did not may be the one read
        // before, so it counts as not refreshed.
        const auto was = m_before.constFind(oid);
        // An OID with no value before the read has nothing old to show, so it is not stale. One
        // missing from after compares as an invalid value and so differs from a valid stored one.
        if (was != m_before.constEnd() && was.value() == after.value(oid))
            stale.insert(oid);
    }
    return stale;
}

QString ReadOutcome::Message(bool staleShown) const
{
    if (!Failed())
        return QString();
    const QString separator = QStringLiteral(", ");
    QStringList lines;
    if (!m_timedOut.isEmpty())
        lines.append(tr("Устройство не ответило при чтении %1, чтение остановлено.").arg(m_timedOut.join(separator)));
    if (!m_failed.isEmpty())
        lines.append(tr("Агент устройства вернул ошибку при чтении %1.").arg(m_failed.join(separator)));
    if (!m_refused.isEmpty()) {
        lines.append(tr("Не удалось начать чтение %1: устройство уже читается в другом окне, или его параметры "
                        "SNMP не подходят.")
                         .arg(m_refused.join(separator)));
    }
    if (m_cancelled)
        lines.append(tr("Чтение прервано."));
    if (staleShown)
        lines.append(tr("Значения серым курсивом не обновлены: они остались от прошлого чтения."));
    // The advice comes last, below the note on stale values, and is given for a time-out, not for
    // the other failures.
    if (!m_timedOut.isEmpty())
        lines.append(tr("Проверьте связь с устройством и нажмите «Обновить»."));
    return lines.join(QLatin1Char('\n'));
}
