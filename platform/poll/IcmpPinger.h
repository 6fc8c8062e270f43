#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <deque>

class IIcmpSocketOpener;
class QSocketNotifier;

// Echo checks of many hosts at once over one non-blocking ICMP socket: replies are matched
// by sequence number (and identifier on raw sockets) and source address; one timer serves
// every attempt's time-out. A host is answered when any of its attempts gets a reply.
class IcmpPinger : public QObject
{
    Q_OBJECT

public:
    IcmpPinger(IIcmpSocketOpener* opener, int attempts, int attemptTimeoutMs, QObject* parent = nullptr);
    ~IcmpPinger() override;

    // Starts a check under key; a running check of the key is replaced. False when no
    // ICMP socket can be opened or the address is not IPv4: then nothing follows.
    bool Start(quint64 key, const QHostAddress& address);
    // The check ends without a signal.
    void Cancel(quint64 key);
    void CancelAll();
    bool IsChecking(quint64 key) const;

signals:
    void Finished(quint64 key, bool answered);

private slots:
    void OnReadable();
    void OnTimer();

private:
    struct Probe
    {
        quint32 address = 0;
        int attemptsLeft = 0;
        quint16 sequence = 0;
        qint64 deadline = 0;
    };
    struct Deadline
    {
        qint64 at = 0;
        quint16 sequence = 0;
    };

    bool EnsureSocket();
    void Send(quint64 key, Probe* probe);
    quint16 NextFreeSequence();
    void ArmTimer();

    IIcmpSocketOpener* m_opener;
    const int m_attempts;
    const int m_attemptTimeoutMs;
    int m_socket = -1;
    bool m_withIpHeader = false;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_timer;
    QElapsedTimer m_clock;
    quint16 m_identifier = 0;
    quint16 m_nextSequence = 0;
    QHash<quint64, Probe> m_probes;
    QHash<quint16, quint64> m_keysBySequence;
    // In sending order: every attempt waits equally long, so the earliest comes first.
    std::deque<Deadline> m_deadlines;
};
