#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include <mutex>

// The arguments of every emission of one signal, as QSignalSpy records them, for signals
// emitted on other threads: QSignalSpy appends under a lock of its own but is read
// without one, while this log takes its lock for every read too and hands out copies.
// The lock is one for all logs and a standard one, so that the thread sanitizer also sees
// the connection made on one thread handed to the emitting one (Qt hands it over under a
// lock of its own that the sanitizer does not see).
class SignalLog
{
public:
    template <typename Sender, typename Owner, typename... Args>
    SignalLog(const Sender* sender, void (Owner::*signal)(Args...))
    {
        const std::lock_guard lock(s_mutex);
        m_connection = QObject::connect(sender, signal, [this](Args... arguments) {
            const std::lock_guard lock(s_mutex);
            m_emissions.append(QList<QVariant>{QVariant::fromValue(arguments)...});
        });
    }
    ~SignalLog()
    {
        QObject::disconnect(m_connection);
        const std::lock_guard lock(s_mutex);
    }
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;

    qsizetype size() const
    {
        const std::lock_guard lock(s_mutex);
        return m_emissions.size();
    }
    bool isEmpty() const { return size() == 0; }
    QList<QVariant> at(qsizetype i) const
    {
        const std::lock_guard lock(s_mutex);
        return m_emissions.at(i);
    }
    QList<QVariant> first() const { return at(0); }
    QList<QVariant> last() const
    {
        const std::lock_guard lock(s_mutex);
        return m_emissions.last();
    }
    QList<QVariant> takeFirst()
    {
        const std::lock_guard lock(s_mutex);
        return m_emissions.takeFirst();
    }

private:
    static inline std::mutex s_mutex;
    QList<QList<QVariant>> m_emissions;
    QMetaObject::Connection m_connection;
};
