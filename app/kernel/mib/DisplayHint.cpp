/*
 * Turns a DISPLAY-HINT into a list of specs and applies that list in both directions, octets to
 * text and text to octets. Parse builds the list and hands it out only when it is not empty and
 * its last spec takes octets; Format and Bytes depend on both, because they reuse the last spec
 * until their input is used up. Show and Read deal with one application of a spec, while their
 * callers handle repeat counts, separators and terminators. Bytes formats its own result again and
 * compares, so Read may accept more than Format would write.
 */
#include "DisplayHint.h"

#include "Text8Bit.h"

#include <QStringDecoder>

#include <utility>

namespace {

// Numbers of more octets would not fit the 64 bits they are read into.
constexpr int MaxNumberOctets = 8;

bool IsNumeric(char format)
{
    return format == 'x' || format == 'd' || format == 'o';
}

int Base(char format)
{
    return format == 'x' ? 16 : (format == 'o' ? 8 : 10);
}

bool IsDigitOf(QChar c, int base)
{
    bool ok = false;
    QString(c).toUInt(&ok, base);
    return ok;
}

// A separator or terminator: any character but a digit and '*'.
bool IsMark(QChar c)
{
    return !c.isDigit() && c != QLatin1Char('*');
}

} // namespace

std::optional<DisplayHint> DisplayHint::Parse(const QString& hint)
{
    DisplayHint parsed;
    qsizetype i = 0;
    while (i < hint.size()) {
        Spec spec;
        if (hint[i] == QLatin1Char('*')) {
            spec.repeat = true;
            ++i;
        }
        const qsizetype digits = i;
        // Six digits at most keep the number within an int. A seventh leaves the loop standing on
        // a digit, which the next check refuses together with a missing length or a missing
        // format.
        while (i < hint.size() && hint[i].isDigit() && i - digits < 6)
            ++i;
        if (i == digits || i >= hint.size() || (i < hint.size() && hint[i].isDigit()))
            return std::nullopt;
        spec.length = hint.mid(digits, i - digits).toInt();
        const char format = hint[i].toLatin1();
        if (!IsNumeric(format) && format != 'a' && format != 't')
            return std::nullopt;
        // Length 0 remains possible for 'a' and 't'; after the loop only the last spec is barred
        // from it.
        if (IsNumeric(format) && (spec.length < 1 || spec.length > MaxNumberOctets))
            return std::nullopt;
        spec.format = format;
        ++i;
        if (i < hint.size() && IsMark(hint[i]))
            spec.separator = hint[i++];
        // For "*1x:/1x" the first spec gets separator ':' and terminator '/'. Without the '*' the
        // '/' would begin the next spec, where a digit is required, and the hint would be refused.
        if (spec.repeat && !spec.separator.isNull() && i < hint.size() && IsMark(hint[i]))
            spec.terminator = hint[i++];
        parsed.m_specs.append(spec);
    }
    // The last octet format is applied again for the rest of the octets: it must take some.
    if (parsed.m_specs.isEmpty() || parsed.m_specs.last().length == 0)
        return std::nullopt;
    return parsed;
}

bool DisplayHint::IsTextOnly() const
{
    for (const Spec& spec : m_specs) {
        if (IsNumeric(spec.format))
            return false;
    }
    return true;
}

void DisplayHint::Show(const Spec& spec, const QByteArray& octets, QString* out)
{
    if (spec.format == 'a') {
        out->append(Text8Bit::Decode(octets));
        return;
    }
    if (spec.format == 't') {
        // Octets that end inside a character are dropped.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(octets);
        if (text.endsWith(QChar::ReplacementCharacter))
            text.chop(1);
        out->append(text);
        return;
    }
    // The first octet is the most significant: 01 00 gives 256. The cast to uchar keeps octets
    // above 127 from being sign-extended into the higher bits.
    quint64 number = 0;
    for (const char octet : octets)
        number = (number << 8) | uchar(octet);
    QString digits = QString::number(number, Base(spec.format));
    // Hex keeps two digits an octet, as addresses are written.
    if (spec.format == 'x')
        digits = digits.rightJustified(octets.size() * 2, QLatin1Char('0'));
    out->append(digits);
}

QString DisplayHint::Format(const QByteArray& bytes) const
{
    QString out;
    // A separator or terminator is shown only when something follows it.
    QString pending;
    qsizetype pos = 0;
    for (qsizetype index = 0; pos < bytes.size(); ++index) {
        const Spec& spec = m_specs[qMin(index, m_specs.size() - 1)];
        int count = 1;
        if (spec.repeat)
            count = uchar(bytes[pos++]);
        // A value that ends before its count is reached just stops here; its last application may
        // get fewer octets than the spec's length.
        for (int application = 0; application < count && pos < bytes.size(); ++application) {
            out.append(std::exchange(pending, QString()));
            const QByteArray octets = bytes.mid(pos, spec.length);
            Show(spec, octets, &out);
            pos += octets.size();
            if (!spec.separator.isNull())
                pending = spec.separator;
        }
        if (spec.repeat && !spec.terminator.isNull()) {
            // The terminator takes the separator's place after the last application.
            if (count == 0)
                out.append(std::exchange(pending, QString()));
            pending = spec.terminator;
        }
    }
    return out;
}

bool DisplayHint::Read(const Spec& spec, const QString& text, qsizetype* pos, QByteArray* bytes)
{
    const qsizetype start = *pos;
    if (IsNumeric(spec.format)) {
        const int base = Base(spec.format);
        // Takes the whole run of digits, however long; the range check below decides whether the
        // number fits.
        while (*pos < text.size() && IsDigitOf(text[*pos], base))
            ++*pos;
        bool ok = false;
        const quint64 number = text.mid(start, *pos - start).toULongLong(&ok, base);
        // An empty run of digits fails the conversion. For one octet 255 passes and 256 is
        // refused, as 256 >> 8 is 1. Eight octets skip the shift, since shifting a 64-bit value by
        // 64 is undefined.
        if (!ok || (spec.length < MaxNumberOctets && number >> (8 * spec.length) != 0))
            return false;
        for (int shift = 8 * (spec.length - 1); shift >= 0; shift -= 8)
            bytes->append(char((number >> shift) & 0xFF));
        return true;
    }
    QByteArray octets;
    while (*pos < text.size() && text[*pos] != spec.separator && octets.size() < spec.length) {
        // A surrogate pair is taken as one character, because neither half can be encoded alone.
        const qsizetype size = text[*pos].isHighSurrogate() && *pos + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(*pos, size);
        if (spec.format == 'a' && !Text8Bit::CanEncode(character))
            return false;
        const QByteArray encoded = spec.format == 'a' ? Text8Bit::Encode(character) : character.toUtf8();
        // A character that no longer fits whole is left for the next application instead of being
        // split.
        if (octets.size() + encoded.size() > spec.length)
            break;
        octets.append(encoded);
        *pos += size;
    }
    bytes->append(octets);
    // Success means that at least one character was used. The loops in Bytes rely on this to come
    // to an end.
    return *pos > start;
}

std::optional<QByteArray> DisplayHint::Bytes(const QString& text) const
{
    QByteArray bytes;
    qsizetype pos = 0;
    for (qsizetype index = 0; pos < text.size(); ++index) {
        const Spec& spec = m_specs[qMin(index, m_specs.size() - 1)];
        // The count octet comes before its data but is known only afterwards, so a zero holds its
        // place until the applications are counted.
        const qsizetype countAt = bytes.size();
        if (spec.repeat)
            bytes.append('\0');
        int count = 0;
        // One octet can hold a count of 255 at most; further text goes to the next round.
        while (pos < text.size() && count < (spec.repeat ? 255 : 1)) {
            // Tested before Read, so a terminator right at the start gives a group with count 0.
            if (spec.repeat && !spec.terminator.isNull() && text[pos] == spec.terminator) {
                ++pos;
                break;
            }
            if (!Read(spec, text, &pos, &bytes))
                return std::nullopt;
            ++count;
            if (!spec.separator.isNull() && pos < text.size() && text[pos] == spec.separator)
                ++pos;
        }
        if (spec.repeat)
            bytes[countAt] = char(count);
    }
    // Only bytes that show as the very text are the text's.
    if (Format(bytes) != text)
        return std::nullopt;
    return bytes;
}
