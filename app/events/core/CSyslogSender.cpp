/*
 * Turns a text into one syslog line and sends it as a single UDP datagram on the calling thread.
 * Send ignores a null host, has FormatLine build the bytes and passes them to SendDatagram, which
 * opens, uses and closes a socket of its own. No state is kept between calls.
 */
#include "CSyslogSender.h"

#include "Text8Bit.h"

#include <QHostInfo>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr qsizetype kMaxLineLength = 1024;
constexpr qsizetype kMaxHostNameLength = 32;

// Control characters could end the line early or start a forged one at the server.
QString BlankControlCharacters(QString text)
{
    for (QChar& ch : text) {
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char(' ');
    }
    return text;
}

QString MonthAbbreviation(int month)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

void SendDatagram(const QHostAddress& host, quint16 port, const QByteArray& bytes)
{
    // Large enough for either address family, and zeroed so that fields not set below, such as an
    // absent IPv6 scope, are 0.
    sockaddr_storage address{};
    socklen_t length = 0;
    if (host.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(&address);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(host.toIPv4Address());
        length = sizeof(sockaddr_in);
    } else if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR ip = host.toIPv6Address();
        std::memcpy(in6->sin6_addr.s6_addr, ip.c, sizeof(ip.c));
        const QString scope = host.scopeId();
        if (!scope.isEmpty()) {
            // A scope can be an interface number or a name: "2" is used as 2, while a name such as
            // "eth0" is looked up and gives 0 when no such interface exists.
            bool numeric = false;
            const uint index = scope.toUInt(&numeric);
            in6->sin6_scope_id = numeric ? index : if_nametoindex(scope.toLocal8Bit().constData());
        }
        length = sizeof(sockaddr_in6);
    } else {
        return;
    }
    const int fd = ::socket(address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    ::sendto(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr*>(&address), length);
    ::close(fd);
}

} // namespace

void CSyslogSender::Send(const QHostAddress& host, quint16 port, const QDateTime& when, const QString& text,
                         int facility, int severity)
{
    if (host.isNull())
        return;
    SendDatagram(host, port, FormatLine(when, text, facility, severity));
}

QByteArray CSyslogSender::FormatLine(const QDateTime& when, const QString& text, int facility, int severity)
{
    return FormatLine(QHostInfo::localHostName(), when, text, facility, severity);
}

QByteArray CSyslogSender::FormatLine(const QString& hostName, const QDateTime& when, const QString& text, int facility,
                                     int severity)
{
    const QDate date = when.date();
    // Facility 1 with severity 6 gives 1 * 8 + 6 = 14, so the line begins with <14>.
    QString line = QLatin1Char('<') + QString::number(facility * 8 + severity) + QLatin1Char('>');
    line += MonthAbbreviation(date.month()) + QLatin1Char(' ');
    // A one-digit day is padded with a space to keep two columns: "Mar  5", but "Mar 15".
    if (date.day() < 10)
        line += QLatin1Char(' ');
    line += QString::number(date.day());
    line += when.time().toString(QStringLiteral(" hh:mm:ss "));
    line += hostName.left(kMaxHostNameLength) + QStringLiteral(" ZelvaneQuaxel: ");
    line += BlankControlCharacters(QString::fromLocal8Bit(text.toLocal8Bit()));
    // The limit covers the header as well as the text and is applied before encoding, so it counts
    // UTF-16 units, not bytes.
    line.truncate(kMaxLineLength);
    return Text8Bit::Encode(line);
}
