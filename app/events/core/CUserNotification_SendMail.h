#pragma once

#include "IEventMailQueue.h"
#include "MailJob.h"
#include "SendMailParams.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

// The mail sender: a thread that hands queued e-mails, one every 100 ms, to SendMail of the
// mail library "SMTP" in the program's folder, so that no caller ever waits for a mail server.
// Jobs are numbered by the value the taken-jobs counter has once the job is taken.
//
// A flood of events would queue mails without end while the thread sends ten a second, so
// at most a stated number of event mails wait; further ones are dropped and counted, and
// once the backlog has fallen to half of that number the count is told by MailsDropped.
// A mail that wants a result (the operator's test mail) is always queued.
class CUserNotification_SendMail : public QThread, public IEventMailQueue
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxWaitingMails = 500;

    explicit CUserNotification_SendMail(qsizetype maxWaitingMails = kMaxWaitingMails);

    // The process-wide sender; null until CreateMailThread ran.
    static CUserNotification_SendMail* Instance();

    // Any thread. *jobNumber becomes 0 and nothing is queued while the thread is not running,
    // nor for a mail without a result while the queue is full.
    void Enqueue(MailingParams params, QString subject, QString body, quint64* jobNumber, bool wantResult) override;
    // Clears *errorText; leaves *done alone for job 0 or a sender that is not running. Once the
    // job was sent, *done is true and a kept error text is handed over (and forgotten).
    void GetResult(quint64 jobNumber, bool* done, QString* errorText);
    // Marks the loop running and starts the thread, so that jobs are accepted at once and a
    // Stop that comes before the loop's first pass still ends it.
    void Start();
    // Ends the loop, waiting for a mail being sent; unsent jobs are dropped. Safe to repeat.
    void Stop();

signals:
    // Emitted on the mail thread: count event mails were dropped while the queue was full.
    void MailsDropped(quint64 count);

protected:
    void run() override;

private:
    // Mail thread only.
    void Send(MailJob job, QString* errorText);

    const qsizetype m_maxWaiting;
    QMutex m_queueLock;
    quint64 m_processed = 0;
    // Dropped since the last MailsDropped.
    quint64 m_dropped = 0;
    bool m_busy = false;
    QList<MailJob> m_queue;
    QHash<quint64, QString> m_results;
    std::atomic<bool> m_running = false;
    QString m_libraryPath;
    SendMailFn m_sendMail = nullptr;
};

// Creates the process-wide sender, starts it and registers it as the events' mail queue;
// Instance() returns it from then on.
CUserNotification_SendMail* CreateMailThread();
