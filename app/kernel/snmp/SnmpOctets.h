#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How OCTET STRING values are shown and read back. Text is shown as text (cut at the
// first zero byte): UTF-8 when the bytes are valid UTF-8 beyond ASCII, else printable
// 8-bit text in the program's code page. Anything else, such as a MAC address, shows as
// hex bytes separated by blanks ("00 1A 2B"), which converts back to the very same bytes.
// Text is sent back in the encoding it was read in: UTF-8, or else the program's code page.
class SnmpOctets
{
public:
    // At most this many bytes of a value are shown.
    static constexpr int MaxShownBytes = 1024;

    static QString ToDisplay(const QByteArray& bytes);
    // The bytes to send for a displayed or typed text: the hex form only when those
    // bytes would be shown in hex form again, else the text in UTF-8 or in the 8-bit code
    // page; none when the code page lacks one of its characters.
    static std::optional<QByteArray> FromDisplay(const QString& text, bool utf8 = false);
    static QString HexForm(const QByteArray& bytes);
    // The bytes of a text in hex form; none when the text is not in that form.
    static std::optional<QByteArray> ParseHexForm(const QString& text);
    // True when the bytes are shown as text.
    static bool IsText(const QByteArray& bytes);
    // True when the bytes are shown as UTF-8 text beyond ASCII.
    static bool IsUtf8Text(const QByteArray& bytes);
};
