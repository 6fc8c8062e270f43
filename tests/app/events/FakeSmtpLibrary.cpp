// Stands in for the mail library in the sender's and the dialogs' tests: records every
// SendMail call, fails for recipients whose address starts with "fail", and can hold calls
// so that a test sees a job while it is being sent.

#include "QuaxelExport.h"
#include "SendMailParams.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

namespace {
QMutex g_lock;
QWaitCondition g_changed;
QList<SendMailParams> g_calls;
bool g_hold = false;
int g_inside = 0;
} // namespace

QUAXEL_EXPORT void SendMail(SendMailParams* params)
{
    QMutexLocker lock(&g_lock);
    SendMailParams copy = *params;
    copy.errorText = nullptr;
    g_calls.append(copy);
    ++g_inside;
    g_changed.wakeAll();
    while (g_hold)
        g_changed.wait(&g_lock);
    --g_inside;
    if (params->toAddress.startsWith(QLatin1String("fail")))
        *params->errorText = QStringLiteral("550 mailbox %1 unavailable").arg(params->toAddress);
}

QUAXEL_EXPORT void FakeSmtp_Calls(QList<SendMailParams>* calls)
{
    QMutexLocker lock(&g_lock);
    *calls = g_calls;
}

QUAXEL_EXPORT void FakeSmtp_Hold(bool hold)
{
    QMutexLocker lock(&g_lock);
    g_hold = hold;
    g_changed.wakeAll();
}

// True once a call is inside SendMail (held there while holding is on).
QUAXEL_EXPORT bool FakeSmtp_WaitInside(int timeoutMs)
{
    QMutexLocker lock(&g_lock);
    QDeadlineTimer deadline(timeoutMs);
    while (g_inside == 0) {
        if (!g_changed.wait(&g_lock, deadline))
            return false;
    }
    return true;
}
