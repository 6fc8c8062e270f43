#pragma once

#include "SnmpRequest.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>

class ISnmpReplyHandler;
class SnmpEngineIds;
class SnmpKeyCache;
class SnmpUsmUsers;

// The SNMPv3 state both request sessions share.
struct SnmpV3State
{
    SnmpEngineIds* engines = nullptr;
    SnmpKeyCache* keys = nullptr;
    // Used under SnmpLibrary::Mutex() only.
    SnmpUsmUsers* users = nullptr;
};

// One request session: a thread that owns the library sessions of its requests, sends
// what is posted to it and hands every outcome to the handler. It polls every
// `intervalMs` for time-outs. The library's lock is held only for steps that do not wait: an SNMPv3
// request first asks the agent for its engine by a probe of its own, gets its user's
// keys (derived without the lock), waits for its turn at the library's user table, and
// only then is sent. A posted request wakes the thread at once.
class SnmpWorker : public QThread
{
public:
    SnmpWorker(ISnmpReplyHandler* handler, const SnmpV3State& v3, int intervalMs);
    ~SnmpWorker() override;

    // Any thread: queues the request for sending.
    void Post(const SnmpRequest& request);
    // Asks the thread to end, without waiting for it.
    void RequestStop();
    // Ends the thread; open requests are dropped unanswered.
    void Stop();

    struct Active;

protected:
    void run() override;

private:
    void TakePosted();
    void Advance();
    void Advance(Active* active);
    void OpenAndSend(Active* active);
    void Poll();
    void Deliver();
    void Close(Active* active);

    ISnmpReplyHandler* m_handler;
    SnmpV3State m_v3;
    int m_intervalMs;
    std::atomic_bool m_stop{false};
    // Stored as run() ends and loaded once wait() has returned. Qt ends a thread under a
    // lock of its own, which the thread sanitizer does not see; without this it would take
    // everything after wait() for a race with the thread's last steps.
    std::atomic_bool m_ended{false};
    // Wakes the thread from its wait for datagrams when a request is posted or it is
    // asked to end.
    int m_wake = -1;
    QMutex m_queueMutex;
    QList<SnmpRequest> m_queue;
    // Owned by the thread only.
    QList<Active*> m_active;
};
