#pragma once

#include "SnmpRequest.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>

class ISnmpReplyHandler;

// One request session: a thread that owns the library sessions of its requests, sends
// what is posted to it and hands every reply to the handler. It polls every `intervalMs`.
class SnmpWorker : public QThread
{
public:
    SnmpWorker(ISnmpReplyHandler* handler, int intervalMs);
    ~SnmpWorker() override;

    // Any thread: queues the request for sending.
    void Post(const SnmpRequest& request);
    // Ends the thread; open requests are dropped unanswered.
    void Stop();

    struct Active;

protected:
    void run() override;

private:
    void SendPending();
    void Poll();
    void Deliver();
    void Close(Active* active);

    ISnmpReplyHandler* m_handler;
    int m_intervalMs;
    std::atomic_bool m_stop{false};
    QMutex m_queueMutex;
    QList<SnmpRequest> m_queue;
    // Owned by the thread only.
    QList<Active*> m_active;
};
