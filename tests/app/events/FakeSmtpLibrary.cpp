// Stands in for the mail library in the sender's and the dialogs' tests: records every
// SendMail call, fails for recipients whose address starts with "fail", and can hold calls
// so that a test sees a job while it is being sent.

#include "QuaxelExport.h"
#include "SendMailParams.h"

#include <QList>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The standard library's lock and condition, whose waits the thread sanitizer sees
// (Qt's condition releases a QMutex inside Qt, where it cannot).
namespace {
std::mutex g_lock;
std::condition_variable g_changed;
QList<SendMailParams> g_calls;
bool g_hold = false;
int g_inside = 0;
} // namespace

QUAXEL_EXPORT void SendMail(SendMailParams* params)
{
    std::unique_lock lock(g_lock);
    SendMailParams copy = *params;
    copy.errorText = nullptr;
    g_calls.append(copy);
    ++g_inside;
    g_changed.notify_all();
    g_changed.wait(lock, [] { return !g_hold; });
    --g_inside;
    if (params->toAddress.startsWith(QLatin1String("fail")))
        *params->errorText = QStringLiteral("550 mailbox %1 unavailable").arg(params->toAddress);
}

QUAXEL_EXPORT void FakeSmtp_Calls(QList<SendMailParams>* calls)
{
    std::lock_guard lock(g_lock);
    *calls = g_calls;
}

QUAXEL_EXPORT void FakeSmtp_Hold(bool hold)
{
    std::lock_guard lock(g_lock);
    g_hold = hold;
    g_changed.notify_all();
}

// True once a call is inside SendMail (held there while holding is on).
QUAXEL_EXPORT bool FakeSmtp_WaitInside(int timeoutMs)
{
    std::unique_lock lock(g_lock);
    return g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_inside > 0; });
}
