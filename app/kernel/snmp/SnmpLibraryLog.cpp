/*
 * Routes the SNMP library's messages, and the program's own warnings about it, into one logging
 * category. Both OnLibraryLog and Warning end in Write, whose counters, guarded by g_mutex, limit
 * the rate.
 */
#include "SnmpLibraryLog.h"

#include "NetSnmp.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>

Q_LOGGING_CATEGORY(lcSnmp, "quaxel.snmp")

namespace {

// The library may log from any thread that calls it.
QMutex g_mutex;
QElapsedTimer g_second;
int g_linesThisSecond = 0;
qint64 g_dropped = 0;

void Write(int priority, QByteArray line)
{
    while (line.endsWith('\n'))
        line.chop(1);
    if (line.isEmpty())
        return;
    QMutexLocker lock(&g_mutex);
    // A new second starts with the first line after the old one expires. Of 8 lines in one second
    // 5 pass, and the next line to pass later first reports 3.
    if (!g_second.isValid() || g_second.hasExpired(1000)) {
        g_second.start();
        g_linesThisSecond = 0;
    }
    if (g_linesThisSecond >= SnmpLibraryLog::MaxLinesPerSecond) {
        ++g_dropped;
        return;
    }
    ++g_linesThisSecond;
    if (g_dropped > 0) {
        qCWarning(lcSnmp, "%lld further messages of the SNMP library were left out", g_dropped);
        g_dropped = 0;
    }
    // Syslog priorities fall as severity rises: an error (3) is logged as a warning, a notice (5)
    // as information.
    if (priority <= LOG_WARNING)
        qCWarning(lcSnmp, "%s", line.constData());
    else
        qCInfo(lcSnmp, "%s", line.constData());
}

int OnLibraryLog(int, int, void* serverArgument, void*)
{
    const auto* message = static_cast<const snmp_log_message*>(serverArgument);
    if (message && message->msg)
        Write(message->priority, QByteArray(message->msg));
    return 0;
}

} // namespace

void SnmpLibraryLog::Warning(const QByteArray& line)
{
    Write(LOG_WARNING, line);
}

void SnmpLibraryLog::Install()
{
    snmp_disable_log();
    snmp_register_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, OnLibraryLog, nullptr);
    snmp_enable_calllog();
}
