#pragma once

#include "ISnmpSessionDriver.h"
#include "SnmpRequest.h"
#include "SnmpSessionLifecycle.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <poll.h>

#include <atomic>
#include <vector>

class ISnmpReplyHandler;
class SnmpEngineIds;
class SnmpKeyCache;
class SnmpUsmUsers;
struct SnmpExchange;
struct SnmpPooledSession;
struct snmp_session;
struct snmp_pdu;

// The SNMPv3 state both request sessions share.
struct SnmpV3State
{
    SnmpEngineIds* engines = nullptr;
    SnmpKeyCache* keys = nullptr;
    // Used under SnmpLibrary::Mutex() only.
    SnmpUsmUsers* users = nullptr;
};

// One request session: a thread that keeps a library session open per target, shared by
// the requests to that target (their life cycle is SnmpSessionLifecycle's), reads their
// sockets and hands every outcome to the handler. A request to a target whose session is
// open leaves at once from the submitting thread; anything else (opening, an SNMPv3
// agent's engine asked for by a probe, its user's keys derived, the library's user table
// waited for) is done here. The thread polls every `intervalMs` for time-outs. The
// library's lock is held only for steps that do not wait.
class SnmpWorker : public QThread, private ISnmpSessionDriver
{
public:
    SnmpWorker(ISnmpReplyHandler* handler, const SnmpV3State& v3, int intervalMs);
    ~SnmpWorker() override;

    // Any thread: sends the request, at once when its target's session takes requests.
    void Submit(const SnmpRequest& request);
    // Any thread: ends the request as failed for `text`, with nothing sent.
    void Fail(const SnmpRequest& request, const QString& text);
    void SetIdleMs(int idleMs) { m_lifecycle.SetIdleMs(idleMs); }
    // Asks the thread to end, without waiting for it.
    void RequestStop();
    // Ends the thread; open requests are dropped unanswered.
    void Stop();

protected:
    void run() override;

private:
    static int OnRequestEvent(int operation, snmp_session* session, int requestId, snmp_pdu* pdu, void* magic);
    static int OnProbeEvent(int operation, snmp_session* session, int requestId, snmp_pdu* pdu, void* magic);
    static void OnParsed(snmp_pdu* pdu, bool parsed, void* magic);

    // Any thread: hands the exchange to this thread.
    void Post(SnmpExchange* exchange);
    void Wake();

    // Everything below runs under SnmpLibrary::Mutex().
    void TakePosted();
    // Lets the other threads at the library after every few steps of a long hold.
    static void Breathe(QMutexLocker<QMutex>& lock, int* done);
    void AddReply(SnmpExchange* exchange, const SnmpReply& reply);
    // ISnmpSessionDriver, over the library.
    int SessionLimit() const override;
    void* OpenProbe(SnmpPooledSession* session, int retries, QString* error, SnmpSession::Failure* failure) override;
    void* Open(SnmpPooledSession* session, QString* error, SnmpSession::Failure* failure) override;
    bool SendProbe(SnmpPooledSession* session, QString* error) override;
    void Close(void* librarySession) override;
    void Send(SnmpExchange* exchange, SnmpPooledSession* session) override;
    void Finish(SnmpExchange* exchange, const SnmpReply& reply) override;
    // Reads every socket until none has a datagram waiting.
    void ReadAll(QMutexLocker<QMutex>& lock, int* done);
    // Reads the sockets the last poll found ready; a session closed since is skipped.
    void ReadReady(QMutexLocker<QMutex>& lock, int* done);
    void Remove(SnmpExchange* exchange);
    void RemoveFinished();
    void DropCancelled();

    // The thread's turns.
    void Advance();
    void Poll();
    void Deliver();

    ISnmpReplyHandler* m_handler;
    SnmpV3State m_v3;
    int m_intervalMs;
    std::atomic_bool m_stop{false};
    // Stored as run() ends and loaded once wait() has returned. Qt ends a thread under a
    // lock of its own, which the thread sanitizer does not see; without this it would take
    // everything after wait() for a race with the thread's last steps.
    std::atomic_bool m_ended{false};
    // Wakes the thread from its wait for datagrams when it has work or is asked to end.
    int m_wake = -1;
    QElapsedTimer m_clock;
    // Submitted while the library was busy, or failed at once.
    QMutex m_postedMutex;
    QList<SnmpExchange*> m_posted;
    // The thread's own:
    qint64 m_timeoutsCheckedMs = 0;
    // The sockets it waits on, made anew once sessions were opened or closed.
    bool m_socketsChanged = true;
    std::vector<pollfd> m_polled;
    std::vector<SnmpPooledSession*> m_owners;
    // Handed on and over; removed at the next hold of the library's lock.
    QList<SnmpExchange*> m_finished;
    // Something happened that the next turn must take up at once: a request waits for a
    // session, a probe ended, a session may close.
    std::atomic_bool m_moreWork{false};
    // Outcomes wait to be handed on.
    std::atomic_bool m_deliveryDue{false};
    // Under SnmpLibrary::Mutex():
    SnmpSessionLifecycle m_lifecycle;
    QSet<SnmpExchange*> m_exchanges;
    // With outcomes to hand on.
    QList<SnmpExchange*> m_deliveries;
};
