#pragma once

#include <QByteArray>
#include <QList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

// UDP datagrams as they came off a socket, their bytes one after the other.
struct SnmpDatagrams
{
    struct Entry
    {
        qsizetype offset = 0;
        qsizetype size = 0;
        // The sender's IPv4 address, in host order.
        quint32 sourceAddress = 0;
    };

    QByteArray bytes;
    QList<Entry> entries;
};

// A thread that only copies datagrams out of UDP sockets, as fast as the kernel fills
// them, so that a burst does not overflow their receive buffers while another thread
// decodes what came before. Each socket's datagrams keep their order. Up to
// `QueueLimitBytes` wait for the decoder; beyond that a flood is dropped here.
class SnmpDatagramReader : public QThread
{
public:
    static constexpr qsizetype QueueLimitBytes = 64 * 1024 * 1024;

    SnmpDatagramReader();
    ~SnmpDatagramReader() override;

    // Reads `sockets` (not owned) from now on; the thread must not run.
    void SetSockets(const QList<int>& sockets);
    // Waits up to `waitMs` for datagrams and moves all that wait into `out`; false when
    // none came.
    bool Take(SnmpDatagrams* out, int waitMs);
    // Asks the thread to end and wakes whoever waits in Take.
    void RequestStop();
    void Stop();

protected:
    void run() override;

private:
    struct Buffers;
    void ReadAvailable(Buffers* buffers, QList<int> ready);
    // Moves one batch of datagrams off `socket`; false once it is empty.
    bool ReadBatch(Buffers* buffers, int socket);

    QList<int> m_sockets;
    // Wakes the thread from its wait for datagrams when it is asked to end.
    int m_wake = -1;
    std::atomic_bool m_stop{false};
    // Stored as run() ends and loaded once wait() has returned. Qt ends a thread under a
    // lock of its own, which the thread sanitizer does not see; without this it would take
    // everything after wait() for a race with the thread's last steps.
    std::atomic_bool m_ended{false};
    // The standard library's, whose waits the thread sanitizer sees: Qt's condition
    // releases its QMutex inside Qt, where the sanitizer cannot.
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    SnmpDatagrams m_queue;
    qint64 m_dropped = 0;
};
