#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One plain-text e-mail in Internet message form: UTF-8 text, RFC 2047 subject,
// base64 body, CRLF line ends.
class MailMessage
{
public:
    static QByteArray Compose(const QString& from, const QString& to, const QString& subject, const QString& body,
                              const QDateTime& date, const QString& messageId);
    // The subject header's value: plain when it is short printable ASCII, otherwise
    // encoded words folded so that no line of the header passes 76 characters.
    static QByteArray EncodeSubject(const QString& subject);
    // The text in UTF-8 with every line end (CR, LF or CRLF) made CRLF.
    static QByteArray CanonicalText(const QString& text);
    // "<unique@domain>" with the domain of the sender's address, else "localhost".
    static QString NewMessageId(const QString& from);
};
