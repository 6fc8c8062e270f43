/*
 * Waits under one deadline until a whole line is buffered, then parses the number that follows the
 * five-character "PORT " prefix.
 */
#include "AnnouncedPort.h"

#include <QDeadlineTimer>
#include <QProcess>

quint16 AnnouncedPort(QProcess* server, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!server->canReadLine()) {
        // Each wait gets only the time still left, so output arriving in fragments cannot stretch
        // the total.
        if (deadline.hasExpired() || !server->waitForReadyRead(int(deadline.remainingTime())))
            return 0;
    }
    const QByteArray line = server->readLine().trimmed();
    return line.startsWith("PORT ") ? line.mid(5).toUShort() : 0;
}
