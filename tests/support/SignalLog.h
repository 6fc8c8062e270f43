#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QVariant>

// The arguments of every emission of one signal, as QSignalSpy records them, for signals
// emitted on other threads: QSignalSpy appends under a lock of its own but is read
// without one, while this log takes its lock for every read too and hands out copies.
class SignalLog
{
public:
    template <typename Sender, typename Owner, typename... Args>
    SignalLog(const Sender* sender, void (Owner::*signal)(Args...))
    {
        m_connection = QObject::connect(sender, signal, [this](Args... arguments) {
            QList<QVariant> values{QVariant::fromValue(arguments)...};
            QMutexLocker lock(&m_mutex);
            m_emissions.append(std::move(values));
        });
    }
    ~SignalLog() { QObject::disconnect(m_connection); }
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;

    qsizetype size() const
    {
        QMutexLocker lock(&m_mutex);
        return m_emissions.size();
    }
    bool isEmpty() const { return size() == 0; }
    QList<QVariant> at(qsizetype i) const
    {
        QMutexLocker lock(&m_mutex);
        return m_emissions.at(i);
    }
    QList<QVariant> first() const { return at(0); }
    QList<QVariant> last() const
    {
        QMutexLocker lock(&m_mutex);
        return m_emissions.last();
    }
    QList<QVariant> takeFirst()
    {
        QMutexLocker lock(&m_mutex);
        return m_emissions.takeFirst();
    }

private:
    mutable QMutex m_mutex;
    QList<QList<QVariant>> m_emissions;
    QMetaObject::Connection m_connection;
};
