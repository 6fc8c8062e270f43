#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

#include <optional>

// An OCTET STRING type's DISPLAY-HINT (RFC 2579, 3.1): a list of octet formats, each an
// optional repeat indicator '*', an octet length, a format (x, d, o, a, t), an optional
// separator and, after a repeat indicator, an optional terminator.
class DisplayHint
{
public:
    // None for a hint that does not follow the RFC's grammar.
    static std::optional<DisplayHint> Parse(const QString& hint);

    // Whether the hint shows text only ("255a", "255t"): such values keep the program's
    // own rule, which also shows the 8-bit code page and hex bytes.
    bool IsTextOnly() const;
    // The value shown by the hint.
    QString Format(const QByteArray& bytes) const;
    // The bytes that Format shows as text; none when there are none.
    std::optional<QByteArray> Bytes(const QString& text) const;

private:
    struct Spec
    {
        bool repeat = false;
        int length = 0;
        char format = 'x';
        QChar separator;
        QChar terminator;
    };

    // One application of spec to its octets.
    static void Show(const Spec& spec, const QByteArray& octets, QString* out);
    // Reads one application of spec from text at *pos into bytes; false when the text
    // there is not of its form.
    static bool Read(const Spec& spec, const QString& text, qsizetype* pos, QByteArray* bytes);

    QList<Spec> m_specs;
};
