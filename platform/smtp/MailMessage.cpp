/*
 * Builds the bytes of a mail from its parts. Compose writes the header lines, a blank line and the
 * base64 body, with EncodeSubject and CanonicalText preparing subject and text; NewMessageId makes
 * the identifier that the caller passes in. Compose copies the addresses and the identifier into
 * the headers unchecked, so line breaks in them must be refused beforehand.
 */
#include "MailMessage.h"

#include <QList>
#include <QStringView>
#include <QUuid>

namespace {

constexpr int PlainSubjectLimit = 78 - 9; // "Subject: " leaves this much of a recommended line
// Bytes of UTF-8 per encoded word: 52 base64 characters, so that "Subject: " plus one word
// stays within 76 characters.
constexpr int EncodedWordBytes = 39;

bool IsPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QByteArray EncodedWord(const QByteArray& utf8)
{
    // The frame adds 12 characters: a full chunk of 39 bytes gives 52 + 12 = 64, or 73 after
    // "Subject: ".
    return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

} // namespace

QByteArray MailMessage::Compose(const QString& from, const QString& to, const QString& subject, const QString& body,
                                const QDateTime& date, const QString& messageId)
{
    QByteArray message;
    message += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    message += "From: " + from.toUtf8() + "\r\n";
    message += "To: " + to.toUtf8() + "\r\n";
    message += "Subject: " + EncodeSubject(subject) + "\r\n";
    message += "Message-ID: " + messageId.toUtf8() + "\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    message += "\r\n";
    const QByteArray encoded = CanonicalText(body).toBase64();
    // An encoded body of 100 characters becomes lines of 76 and 24; an empty body adds no line.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        message += encoded.mid(at, 76) + "\r\n";
    return message;
}

QByteArray MailMessage::EncodeSubject(const QString& subject)
{
    // A plain subject containing "=?" is encoded too, since a mail reader could take it for an
    // encoded word.
    if (IsPlainAscii(subject) && !subject.contains(QLatin1String("=?")) && subject.size() <= PlainSubjectLimit)
        return subject.toLatin1();

    QList<QByteArray> words;
    QByteArray chunk;
    // Whole code points only, so every word decodes on its own.
    for (qsizetype i = 0; i < subject.size();) {
        const qsizetype length =
            subject.at(i).isHighSurrogate() && i + 1 < subject.size() && subject.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QByteArray bytes = QStringView(subject).mid(i, length).toUtf8();
        // Cyrillic letters take two bytes each, so a word closes after 19 of them (38 bytes); the
        // 20th would make 40.
        if (chunk.size() + bytes.size() > EncodedWordBytes) {
            words.append(EncodedWord(chunk));
            chunk.clear();
        }
        chunk += bytes;
        i += length;
    }
    words.append(EncodedWord(chunk));
    // The blank after CRLF continues the header; readers drop it between neighbouring encoded
    // words.
    return words.join("\r\n ");
}

QByteArray MailMessage::CanonicalText(const QString& text)
{
    QString lines = text;
    // CRLF goes first, otherwise its CR and LF would each become a line end.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return lines.toUtf8();
}

QString MailMessage::NewMessageId(const QString& from)
{
    // Without an @ the section is the whole text, hence the separate test for one below.
    QString domain = from.section(QLatin1Char('@'), -1);
    bool usable = from.contains(QLatin1Char('@')) && !domain.isEmpty();
    for (const QChar c : domain) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-')))
            usable = false;
    }
    if (!usable)
        domain = QStringLiteral("localhost");
    return QLatin1Char('<') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') + domain
           + QLatin1Char('>');
}
