#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How OCTET STRING values are shown and read back. Printable 8-bit text is shown as
// text (cut at the first zero byte); anything else, such as a MAC address, as hex bytes
// separated by blanks ("00 1A 2B"), which converts back to the very same bytes.
class SnmpOctets
{
public:
    // At most this many bytes of a value are shown.
    static constexpr int MaxShownBytes = 1024;

    static QString ToDisplay(const QByteArray& bytes);
    // The bytes to send for a displayed or typed text: the hex form only when those
    // bytes would be shown in hex form again, else the text's 8-bit bytes.
    static QByteArray FromDisplay(const QString& text);
    static QString HexForm(const QByteArray& bytes);
    // The bytes of a text in hex form; none when the text is not in that form.
    static std::optional<QByteArray> ParseHexForm(const QString& text);
    // True when the bytes are shown as text.
    static bool IsText(const QByteArray& bytes);
};
