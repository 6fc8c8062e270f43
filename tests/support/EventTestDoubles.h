#pragma once

#include "CEventsModel.h"
#include "EventTypeProperties.h"
#include "FakeKernel.h"
#include "IEventMailQueue.h"
#include "IEventSink.h"

#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QVariant>

// A kernel whose raised events go through the events model's dispatch, as the real kernel's
// do, on the raising thread. Nothing is recorded.
class DispatchingKernel : public FakeKernel
{
public:
    CEventsModel* model = nullptr;

    void RaiseEvent(QString id, QList<QVariant> parameters, quint64 uid, QHostAddress address, bool) override
    {
        model->ProcessEvent(id, parameters, uid, address);
    }
};

// Records every hand-over to the events log, with the thread it came from, and serves
// settable syslog settings. Safe from any thread.
class RecordingEventSink final : public IEventSink
{
public:
    struct Logged
    {
        EventTypeProperties properties{QString(), QString()};
        QList<QVariant> parameters;
        ApparatUID uid = 0;
        QHostAddress source;
        QThread* thread = nullptr;
    };

    void LogEvent(const EventTypeProperties* properties, QList<QVariant> parameters, ApparatUID sourceUID,
                  QHostAddress source) override
    {
        QMutexLocker lock(&m_mutex);
        m_logged.append({*properties, parameters, sourceUID, source, QThread::currentThread()});
    }

    SyslogParams GetSyslogParams() override
    {
        QMutexLocker lock(&m_mutex);
        return m_syslog;
    }

    void SetSyslogParams(const SyslogParams& params)
    {
        QMutexLocker lock(&m_mutex);
        m_syslog = params;
    }

    QList<Logged> LoggedEvents() const
    {
        QMutexLocker lock(&m_mutex);
        return m_logged;
    }

private:
    mutable QMutex m_mutex;
    QList<Logged> m_logged;
    SyslogParams m_syslog;
};

// Records queued e-mails; registers itself as the event mail queue while it lives.
class RecordingMailQueue final : public IEventMailQueue
{
public:
    struct Mail
    {
        MailingParams params;
        QString subject;
        QString body;
        bool wantResult = false;
    };

    RecordingMailQueue() { IEventMailQueue::Register(this); }
    ~RecordingMailQueue() { IEventMailQueue::Register(nullptr); }

    void Enqueue(MailingParams params, QString subject, QString body, quint64* jobNumber, bool wantResult) override
    {
        QMutexLocker lock(&m_mutex);
        m_mails.append({params, subject, body, wantResult});
        *jobNumber = quint64(m_mails.size());
    }

    QList<Mail> Mails() const
    {
        QMutexLocker lock(&m_mutex);
        return m_mails;
    }

private:
    mutable QMutex m_mutex;
    QList<Mail> m_mails;
};
