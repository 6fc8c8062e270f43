#include "SnmpOctets.h"

#include "Text8Bit.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {

bool IsPrintable(unsigned char c)
{
    if (c == '\t' || c == '\n' || c == '\r')
        return true;
    // Control characters, DEL and the one byte CP1251 leaves undefined.
    return c >= 0x20 && c != 0x7F && c != 0x98;
}

bool IsAscii(const QByteArray& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) < 0x80; });
}

// The text of bytes that are valid UTF-8, not plain ASCII, and hold no control
// characters. Text in CP1251 is practically never valid UTF-8: its letters are lead
// bytes that no continuation byte follows.
std::optional<QString> Utf8Text(const QByteArray& text)
{
    if (IsAscii(text))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = decoder(text);
    if (decoder.hasError())
        return std::nullopt;
    const bool printable = std::all_of(decoded.cbegin(), decoded.cend(), [](QChar c) {
        return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
               || (c.category() != QChar::Other_Control && c != QChar::ReplacementCharacter);
    });
    return printable ? std::optional<QString>(decoded) : std::nullopt;
}

// The bytes before the first zero byte.
QByteArray TextPart(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// The bytes shown of a value: at most MaxShownBytes, less a UTF-8 character that the
// limit cuts in two.
QByteArray ShownPart(const QByteArray& bytes)
{
    QByteArray shown = bytes.left(SnmpOctets::MaxShownBytes);
    if (bytes.size() <= shown.size())
        return shown;
    qsizetype end = shown.size();
    while (end > shown.size() - 4 && end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;
    const QByteArray whole = shown.left(end);
    if (end < shown.size() && !whole.contains('\0') && Utf8Text(whole))
        return whole;
    return shown;
}

// The text that the bytes hold, decoded once; none when they hold no text.
std::optional<QString> TextOf(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    const QByteArray text = TextPart(bytes);
    if (text.isEmpty())
        return std::nullopt;
    // Zero padding after the text is allowed; data after a zero byte is not text.
    if (!std::all_of(bytes.cbegin() + text.size(), bytes.cend(), [](char c) { return c == '\0'; }))
        return std::nullopt;
    const bool ascii = IsAscii(text);
    if (!ascii) {
        if (std::optional<QString> utf8 = Utf8Text(text))
            return utf8;
    }
    if (!std::all_of(text.cbegin(), text.cend(), [](char c) { return IsPrintable(uchar(c)); }))
        return std::nullopt;
    // ASCII reads the same in the 8-bit code page, without a converter.
    return ascii ? QString::fromLatin1(text) : Text8Bit::Decode(text);
}

} // namespace

bool SnmpOctets::IsText(const QByteArray& bytes)
{
    return TextOf(bytes).has_value();
}

QString SnmpOctets::HexForm(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString SnmpOctets::ToDisplay(const QByteArray& bytes)
{
    const QByteArray shown = ShownPart(bytes);
    if (std::optional<QString> text = TextOf(shown))
        return *std::move(text);
    return HexForm(shown);
}

std::optional<QByteArray> SnmpOctets::ParseHexForm(const QString& text)
{
    static const QRegularExpression hexForm(QStringLiteral("^[0-9A-Fa-f]{2}( [0-9A-Fa-f]{2})*$"));
    if (!hexForm.match(text).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

bool SnmpOctets::IsUtf8Text(const QByteArray& bytes)
{
    const QByteArray text = TextPart(ShownPart(bytes));
    return !text.isEmpty() && IsText(bytes) && Utf8Text(text).has_value();
}

std::optional<QByteArray> SnmpOctets::FromDisplay(const QString& text, bool utf8)
{
    const std::optional<QByteArray> bytes = ParseHexForm(text);
    if (bytes && !IsText(*bytes))
        return *bytes;
    if (utf8)
        return text.toUtf8();
    // A substitute character would change the value unseen.
    if (!Text8Bit::CanEncode(text))
        return std::nullopt;
    return Text8Bit::Encode(text);
}
