#pragma once

#include "PollOutcome.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

class ISNMP;
class ISettings;

// SNMP checks of devices by a quiet GET of sysObjectID.0 through the SNMP service and its
// poll-read signal: success is a good answer, a time-out or a failure a bad one. At most `window` checks are out at
// once (each request holds a socket of the service); the rest wait their turn.
class SnmpProber : public QObject
{
    Q_OBJECT

public:
    SnmpProber(ISNMP* snmp, ISettings* settings, int window, QObject* parent = nullptr);

    // Queues a check of the device unless one is queued or out already.
    void Start(quint64 uid);
    // The device's check ends without a signal; an answer already on its way is ignored.
    void Cancel(quint64 uid);
    // Every check ends without a signal and nothing further is sent.
    void CancelAll();

signals:
    void Finished(quint64 uid, PollOutcome outcome);

private slots:
    void OnPollReadDone(quint64 uid, int result);
    void OnOverdue();

private:
    void SendQueued();
    void Finish(quint64 uid, PollOutcome outcome);
    qint64 LongestWaitMs() const;

    ISNMP* m_snmp;
    ISettings* m_settings;
    const int m_window;
    // Waiting devices in arrival order; a UID left in the list after Cancel is skipped.
    QList<quint64> m_queue;
    QSet<quint64> m_queued;
    // Device UID → when its request was sent.
    QHash<quint64, qint64> m_sent;
    QElapsedTimer m_clock;
    QTimer m_overdueTimer;
};
