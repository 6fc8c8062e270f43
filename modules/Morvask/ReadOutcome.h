#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// What one read of the device SNMP dialog came to: which roots were read to their end
// and which failed. From that and the values stored before the read it tells which shown
// values the read did not refresh, and what to tell the operator.
class ReadOutcome
{
    Q_DECLARE_TR_FUNCTIONS(ReadOutcome)

public:
    ReadOutcome() = default;
    // A read that starts from the device's values stored so far.
    explicit ReadOutcome(const QMap<QString, QVariant>& before);

    void RootRead(const QString& root);
    void RootTimedOut(const QString& root);
    void RootFailed(const QString& root);
    void RootRefused(const QString& root);
    void Cancelled();
    bool Failed() const;

    // The shown OIDs that the read left as they were: after a read that failed, those
    // that lie under no root read to its end and whose value did not change. None after
    // a read without failure.
    QSet<QString> NotRefreshed(const QStringList& shown, const QMap<QString, QVariant>& after) const;
    // "" after a read without failure; else what failed and, when staleShown, how the
    // values it left are marked.
    QString Message(bool staleShown) const;

private:
    bool UnderReadRoot(const QString& oid) const;

    QMap<QString, QVariant> m_before;
    QStringList m_read;
    QStringList m_timedOut;
    QStringList m_failed;
    QStringList m_refused;
    bool m_cancelled = false;
};
