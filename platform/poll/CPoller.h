#pragma once

#include "PollOutcome.h"
#include "PollTarget.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariant>

class IKernel;
class IcmpPinger;
class SnmpProber;

// The schedule of the map's polled devices: every device whose poll type is ICMP ping or SNMP
// is checked once per poll period. A device's state is raised as a poll event on its first
// result and whenever it changes. The schedule follows the map by reading it again every
// second, so added, edited and deleted devices are picked up without hooks into the map.
class CPoller : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollTypeIcmp = 1;
    static constexpr int PollTypeSnmp = 2;

    CPoller(IKernel* kernel, IcmpPinger* pinger, SnmpProber* prober, QObject* parent = nullptr);

    void Start();
    void Stop();
    // Reads the device again and checks it at once; its last state is forgotten, so the
    // result is raised whatever it is.
    void CheckNow(quint64 uid);
    // Reads the whole map again.
    void Reconcile();

    // Polled devices in the schedule.
    int DeviceCount() const;

signals:
    // Once: neither kind of ICMP socket can be opened.
    void IcmpUnavailable();
    // A check has been judged (whether or not an event followed).
    void Checked(quint64 uid, PollOutcome outcome);

private slots:
    void OnTick();
    void OnFinished(quint64 uid, PollOutcome outcome);
    void OnPingFinished(quint64 uid, bool answered);

private:
    struct Device
    {
        PollTarget target;
        qint64 periodMs = 0;
        qint64 due = 0;
        PollOutcome state = PollOutcome::Unjudged;
        bool checking = false;
        // The running check was started under settings since changed: its answer is dropped
        // and the device checked again.
        bool recheck = false;
    };

    // The device as the map has it now; false when it is not polled.
    bool ReadDevice(quint64 uid, PollTarget* target, qint64* periodMs);
    // Adds, updates or (when not polled) removes one device.
    void Update(quint64 uid, const PollTarget& target, qint64 periodMs, bool forget);
    void Remove(quint64 uid);
    // Ends a running check; a GET already sent can only be waited for (answers carry the UID
    // alone), so that device is marked for a new check instead.
    void Drop(quint64 uid, Device* device);
    void StartCheck(quint64 uid, Device* device);
    void Judge(quint64 uid, Device* device, PollOutcome outcome);
    // What the bad poll event names as its cause, when the device's settings explain it.
    static QList<QVariant> BadPollReason(const PollTarget& target);

    IKernel* m_kernel;
    IcmpPinger* m_pinger;
    SnmpProber* m_prober;
    QHash<quint64, Device> m_devices;
    QTimer m_tick;
    int m_ticksSinceReconcile = 0;
    QElapsedTimer m_clock;
    bool m_icmpUnavailableTold = false;
};
