/*
 * Takes mails from other threads and sends them one at a time on its own thread, through a
 * function resolved from a library. Enqueue numbers a job and appends it under the queue lock; run
 * takes it, sends it with the lock released and keeps the error text if a result is wanted, for
 * GetResult to collect by number. m_running gates both calls and ends the loop.
 */
#include "CUserNotification_SendMail.h"

#include "ProgramFolder.h"

#include <QLibrary>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <utility>

namespace {
std::atomic<CUserNotification_SendMail*> g_mailThread = nullptr;
Q_LOGGING_CATEGORY(lcMail, "quaxel.mail")
} // namespace

CUserNotification_SendMail::CUserNotification_SendMail(qsizetype maxWaitingMails)
    : m_maxWaiting(maxWaitingMails)
{
}

CUserNotification_SendMail* CUserNotification_SendMail::Instance()
{
    return g_mailThread.load();
}

CUserNotification_SendMail* CreateMailThread()
{
    auto* thread = new CUserNotification_SendMail;
    thread->Start();
    // Published only after Start, so whoever gets the sender from Instance finds it already
    // accepting jobs.
    g_mailThread.store(thread);
    IEventMailQueue::Register(thread);
    return thread;
}

void CUserNotification_SendMail::Enqueue(MailingParams params, QString subject, QString body, quint64* jobNumber,
                                         bool wantResult)
{
    if (!m_running.load()) {
        *jobNumber = 0;
        return;
    }
    QMutexLocker lock(&m_queueLock);
    if (!wantResult && m_queue.size() >= m_maxWaiting) {
        ++m_dropped;
        *jobNumber = 0;
        return;
    }
    *jobNumber = m_processed + quint64(m_queue.size()) + 1;
    // The number given above is the one run counts to on taking this job: with 7 taken and 2
    // waiting it is 7 + 2 + 1 = 10.
    m_queue.append(MailJob{std::move(params), std::move(subject), std::move(body), wantResult});
}

void CUserNotification_SendMail::GetResult(quint64 jobNumber, bool* done, QString* errorText)
{
    errorText->clear();
    if (!m_running.load() || jobNumber == 0)
        return;
    // Jobs finish in number order. With m_processed at 5, jobs 1 to 4 are done, and job 5 is done
    // once m_busy is false.
    QMutexLocker lock(&m_queueLock);
    *done = jobNumber < m_processed || (jobNumber == m_processed && !m_busy);
    if (*done) {
        const auto found = m_results.constFind(jobNumber);
        if (found != m_results.constEnd()) {
            *errorText = found.value();
            m_results.erase(found);
        }
    }
}

void CUserNotification_SendMail::Start()
{
    m_running.store(true);
    start(QThread::InheritPriority);
}

void CUserNotification_SendMail::Stop()
{
    m_running.store(false);
    wait();
}

void CUserNotification_SendMail::run()
{
    {
        QMutexLocker lock(&m_queueLock);
        m_processed = 0;
        m_busy = false;
    }
    m_sendMail = nullptr;
    while (m_running.load()) {
        msleep(100);
        MailJob job;
        quint64 number = 0;
        quint64 dropped = 0;
        {
            QMutexLocker lock(&m_queueLock);
            if (m_queue.isEmpty())
                continue;
            job = m_queue.takeFirst();
            number = ++m_processed;
            m_busy = true;
            // With a limit of 500 the count is reported once at most 250 jobs remain. Swapping it
            // for 0 under the lock keeps a drop from being reported twice.
            if (m_dropped > 0 && m_queue.size() <= m_maxWaiting / 2)
                dropped = std::exchange(m_dropped, 0);
        }
        // Emitted with the queue lock released, so a directly connected slot can call Enqueue
        // without deadlocking.
        if (dropped > 0)
            emit MailsDropped(dropped);
        QString errorText;
        Send(job, &errorText);
        // Logged for every mail: an event's mail has no one waiting for its result.
        if (!errorText.isEmpty())
            qCWarning(lcMail, "Mail to %s through %s:%u not sent: %s", qPrintable(job.params.toAddress),
                      qPrintable(job.params.serverAddress), unsigned(job.params.port), qPrintable(errorText));
        QMutexLocker lock(&m_queueLock);
        // The result is stored and m_busy cleared under one lock, so GetResult cannot see the job
        // as done before its text is there.
        if (job.wantResult)
            m_results.insert(number, errorText);
        m_busy = false;
    }
    QMutexLocker lock(&m_queueLock);
    m_results.clear();
    m_queue.clear();
    m_dropped = 0;
}

void CUserNotification_SendMail::Send(MailJob job, QString* errorText)
{
    errorText->clear();
    if (m_libraryPath.isEmpty())
        m_libraryPath = ProgramFolder::FilePath(QStringLiteral("SMTP"));
    if (!m_sendMail) {
        // The library stays loaded once found; until then every job tries again.
        QLibrary library(m_libraryPath);
        m_sendMail = reinterpret_cast<SendMailFn>(library.resolve("SendMail"));
        if (!m_sendMail) {
            qCWarning(lcMail, "Mail library not loaded: %s", qPrintable(library.errorString()));
            *errorText = tr("Не доступна библиотека \"%1\"").arg(m_libraryPath);
            return;
        }
    }
    SendMailParams params;
    params.serverAddress = job.params.serverAddress;
    params.port = job.params.port;
    params.useLoginAndPassword = job.params.useLoginAndPassword;
    params.login = job.params.login;
    params.password = job.params.password;
    params.fromAddress = job.params.fromAddress;
    params.toAddress = job.params.toAddress;
    params.subject = job.subject;
    params.body = job.body;
    // Text left in this string counts as a failure in run, which is why it was cleared at the
    // start.
    params.errorText = errorText;
    m_sendMail(&params);
}
