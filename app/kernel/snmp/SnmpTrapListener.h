#pragma once

#include "SnmpDatagramReader.h"
#include "SnmpTrapMessage.h"

#include <QThread>

#include <atomic>

class ISnmpReplyHandler;

// The trap session: a reader thread copies the datagrams off the sockets of one UDP port,
// and this thread decodes them under the library's lock and hands each notification to
// the handler with the lock released.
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

protected:
    void run() override;

private:
    void CloseSession();
    void Handle(SnmpDatagrams* datagrams);

    ISnmpReplyHandler* m_handler;
    int m_intervalMs;
    std::atomic_bool m_stop{false};
    // Stored as run() ends and loaded once wait() has returned. Qt ends a thread under a
    // lock of its own, which the thread sanitizer does not see; without this it would take
    // everything after wait() for a race with the thread's last steps.
    std::atomic_bool m_ended{false};
    void* m_session = nullptr;
    // The port's sockets but the first, which the session owns.
    QList<int> m_ownSockets;
    SnmpDatagramReader m_reader;
};
