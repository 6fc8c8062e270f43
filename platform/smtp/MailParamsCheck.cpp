/*
 * Decides whether a mail record may be handed to the transfer. Problem tests the fields in a fixed
 * order and returns the first reason it meets. UrlHost both normalises the server address and
 * judges it, and the transfer calls it again for its URL, so the two follow the same rule.
 */
#include "MailParamsCheck.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace {

bool HasControl(const QString& text)
{
    for (const QChar c : text) {
        // This category takes in CR, LF, NUL and tab, so no line can be broken off inside a header
        // or command.
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Blanks and angle brackets would let an address carry extra SMTP parameters.
bool IsUsableAddress(const QString& address)
{
    for (const QChar c : address) {
        if (c.category() == QChar::Other_Control || c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    }
    return true;
}

} // namespace

QString MailParamsCheck::Problem(const SendMailParams& params)
{
    const QString server = params.serverAddress.trimmed();
    if (server.isEmpty())
        return QCoreApplication::translate("MailParamsCheck", "Не указан адрес SMTP-сервера.");
    // Tests the untrimmed text, so a line break at either end is refused and not quietly trimmed
    // away.
    if (HasControl(params.serverAddress))
        return QCoreApplication::translate("MailParamsCheck", "Адрес SMTP-сервера содержит управляющие символы.");
    if (UrlHost(server).isEmpty())
        return QCoreApplication::translate("MailParamsCheck", "Неверный адрес SMTP-сервера.");
    if (params.port == 0)
        return QCoreApplication::translate("MailParamsCheck", "Неверный порт SMTP-сервера.");
    // An empty sender passes, unlike an empty recipient.
    if (!IsUsableAddress(params.fromAddress))
        return QCoreApplication::translate("MailParamsCheck", "Адрес отправителя содержит недопустимые символы.");
    if (params.toAddress.isEmpty())
        return QCoreApplication::translate("MailParamsCheck", "Не указан адрес получателя.");
    if (!IsUsableAddress(params.toAddress))
        return QCoreApplication::translate("MailParamsCheck", "Адрес получателя содержит недопустимые символы.");
    if (HasControl(params.subject))
        return QCoreApplication::translate("MailParamsCheck", "Тема письма содержит управляющие символы.");
    return QString();
}

QString MailParamsCheck::UrlHost(const QString& serverAddress)
{
    QString host = serverAddress.trimmed();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    // A colon is accepted in IPv6 addresses alone: "::1" and "[::1]" both give "[::1]", while
    // "host:25" is refused because the port is a field of its own.
    if (host.contains(QLatin1Char(':'))) {
        const QHostAddress address(host);
        // A scope would need its own escaping in the URL; mail servers are not reached that way.
        if (address.protocol() != QAbstractSocket::IPv6Protocol || !address.scopeId().isEmpty())
            return QString();
        return QLatin1Char('[') + address.toString() + QLatin1Char(']');
    }
    if (host.isEmpty())
        return QString();
    // Characters such as / @ ? # would shift the borders between the parts of the URL.
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_')))
            return QString();
    }
    return host;
}
