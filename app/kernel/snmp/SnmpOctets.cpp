#include "SnmpOctets.h"

#include "Text8Bit.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool IsPrintable(unsigned char c)
{
    if (c == '\t' || c == '\n' || c == '\r')
        return true;
    // Control characters, DEL and the one byte CP1251 leaves undefined.
    return c >= 0x20 && c != 0x7F && c != 0x98;
}

} // namespace

bool SnmpOctets::IsText(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true;
    const qsizetype zero = bytes.indexOf('\0');
    const qsizetype textEnd = zero < 0 ? bytes.size() : zero;
    if (textEnd == 0)
        return false;
    for (qsizetype i = 0; i < textEnd; ++i) {
        if (!IsPrintable(static_cast<unsigned char>(bytes[i])))
            return false;
    }
    // Zero padding after the text is allowed; data after a zero byte is not text.
    for (qsizetype i = textEnd; i < bytes.size(); ++i) {
        if (bytes[i] != '\0')
            return false;
    }
    return true;
}

QString SnmpOctets::HexForm(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString SnmpOctets::ToDisplay(const QByteArray& bytes)
{
    const QByteArray shown = bytes.left(MaxShownBytes);
    if (!IsText(shown))
        return HexForm(shown);
    const qsizetype zero = shown.indexOf('\0');
    const QByteArray text = zero < 0 ? shown : shown.left(zero);
    // ASCII reads the same in the 8-bit code page, without a converter.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) < 0x80; });
    return ascii ? QString::fromLatin1(text) : Text8Bit::Decode(text);
}

std::optional<QByteArray> SnmpOctets::ParseHexForm(const QString& text)
{
    static const QRegularExpression hexForm(QStringLiteral("^[0-9A-Fa-f]{2}( [0-9A-Fa-f]{2})*$"));
    if (!hexForm.match(text).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

QByteArray SnmpOctets::FromDisplay(const QString& text)
{
    const std::optional<QByteArray> bytes = ParseHexForm(text);
    if (bytes && !IsText(*bytes))
        return *bytes;
    return Text8Bit::Encode(text);
}
