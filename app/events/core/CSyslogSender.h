#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QString>

// Sends one RFC 3164 line per call as a UDP datagram. Each send uses a plain datagram
// socket of its own, so it works from any thread without an event loop.
class CSyslogSender
{
public:
    // A null host sends nothing; failures are not reported.
    void Send(const QHostAddress& host, quint16 port, const QDateTime& when, const QString& text, int facility,
              int severity);

    // The datagram's bytes for the local host name.
    static QByteArray FormatLine(const QDateTime& when, const QString& text, int facility, int severity);
    // The same for a given host name (cut to 32 characters).
    static QByteArray FormatLine(const QString& hostName, const QDateTime& when, const QString& text, int facility,
                                 int severity);
};
