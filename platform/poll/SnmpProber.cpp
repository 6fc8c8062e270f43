#include "SnmpProber.h"

#include "ISNMP.h"
#include "ISettings.h"

namespace {

const QString SysObjectIdInstance = QStringLiteral("1.3.6.1.2.1.1.2.0");
// The poller keeps session 0 free for the operator's own requests.
constexpr int PollSession = 1;
// Beyond the request's own time-outs: the service's polling and session set-up.
constexpr qint64 OverdueMarginMs = 5000;
constexpr int OverdueCheckMs = 1000;

} // namespace

SnmpProber::SnmpProber(ISNMP* snmp, ISettings* settings, int window, QObject* parent)
    : QObject(parent)
    , m_snmp(snmp)
    , m_settings(settings)
    , m_window(qMax(1, window))
{
    m_clock.start();
    m_overdueTimer.setInterval(OverdueCheckMs);
    connect(&m_overdueTimer, &QTimer::timeout, this, &SnmpProber::OnOverdue);
    // Emitted on the service's worker threads; handled here on ours.
    connect(m_snmp, &ISNMP::AsyncSNMPPollReadDone, this, &SnmpProber::OnPollReadDone, Qt::QueuedConnection);
}

void SnmpProber::Start(quint64 uid)
{
    if (m_sent.contains(uid) || m_queued.contains(uid))
        return;
    m_queue.append(uid);
    m_queued.insert(uid);
    SendQueued();
}

void SnmpProber::Cancel(quint64 uid)
{
    m_queued.remove(uid);
    if (m_sent.remove(uid))
        SendQueued();
}

void SnmpProber::CancelAll()
{
    m_queue.clear();
    m_queued.clear();
    m_sent.clear();
    m_overdueTimer.stop();
}

void SnmpProber::SendQueued()
{
    while (m_sent.size() < m_window && !m_queue.isEmpty()) {
        const quint64 uid = m_queue.takeFirst();
        if (!m_queued.remove(uid))
            continue;
        if (m_snmp->StartAsyncRead(uid, SysObjectIdInstance, PollSession, true)) {
            m_sent.insert(uid, m_clock.elapsed());
            if (!m_overdueTimer.isActive())
                m_overdueTimer.start();
        } else {
            emit Finished(uid, PollOutcome::Unjudged);
        }
    }
}

void SnmpProber::Finish(quint64 uid, PollOutcome outcome)
{
    m_sent.remove(uid);
    if (m_sent.isEmpty())
        m_overdueTimer.stop();
    emit Finished(uid, outcome);
    SendQueued();
}

void SnmpProber::OnPollReadDone(quint64 uid, int result)
{
    // Also heard for GETs of sysObjectID.0 that others sent: they count only while ours is out.
    if (!m_sent.contains(uid))
        return;
    Finish(uid, result == 0 ? PollOutcome::Good : PollOutcome::Bad);
}

qint64 SnmpProber::LongestWaitMs() const
{
    // One more time-out: an SNMPv3 device unanswered on its learnt engine is asked once
    // more for its engine, in case it was replaced.
    const qint64 attempts = qMax(0, m_settings->GetRequestRetryCount()) + 2;
    return attempts * qMax(0, m_settings->GetRequestTimeout()) + OverdueMarginMs;
}

void SnmpProber::OnOverdue()
{
    // A request cancelled inside the service never reports back.
    const qint64 oldest = m_clock.elapsed() - LongestWaitMs();
    QList<quint64> overdue;
    for (auto sent = m_sent.cbegin(); sent != m_sent.cend(); ++sent)
        if (sent.value() < oldest)
            overdue.append(sent.key());
    for (quint64 uid : std::as_const(overdue))
        if (m_sent.contains(uid))
            Finish(uid, PollOutcome::Unjudged);
}
