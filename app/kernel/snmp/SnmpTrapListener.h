#pragma once

#include "SnmpTrapMessage.h"

#include <QList>
#include <QThread>

#include <atomic>

class ISnmpReplyHandler;

// The trap session: a thread that receives notifications on one UDP port and hands each
// to the handler with the library's lock released.
class SnmpTrapListener : public QThread
{
public:
    SnmpTrapListener(ISnmpReplyHandler* handler, int intervalMs);
    ~SnmpTrapListener() override;

    // Stops receiving and binds the port anew (all IPv4 addresses); false when it cannot
    // be opened. The thread is started again by the caller either way.
    bool Listen(int port);
    // Asks the thread to end, without waiting for it.
    void RequestStop();
    void Stop();
    // Called by the library's callback on this thread.
    void Received(const SnmpTrapMessage& trap) { m_received.append(trap); }

protected:
    void run() override;

private:
    void CloseSession();

    ISnmpReplyHandler* m_handler;
    int m_intervalMs;
    std::atomic_bool m_stop{false};
    // Wakes the thread from its wait for datagrams when it is asked to end.
    int m_wake = -1;
    void* m_session = nullptr;
    QList<SnmpTrapMessage> m_received;
};
