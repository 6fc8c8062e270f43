#include "Text8Bit.h"

#include <QHash>
#include <QTextCodec>

#include <array>

namespace {

// The code page as two tables, made once from the codec: every conversion through the
// codec itself looks its converter up by name, which a trap storm would pay per trap.
struct CodePage
{
    struct Encoded
    {
        QByteArray bytes;
        // False for a character that the codec leaves out rather than encodes.
        bool exact = true;
    };

    std::array<char16_t, 256> toUnicode{};
    // Non-ASCII characters only, and only those that do not become the substitute '?':
    // ASCII is the same in the code page.
    QHash<char16_t, Encoded> fromUnicode;
};

const CodePage& Tables()
{
    static const CodePage page = [] {
        QTextCodec* codec = QTextCodec::codecForName("CP1251");
        CodePage made;
        QByteArray bytes(256, Qt::Uninitialized);
        for (int byte = 0; byte < 256; ++byte)
            bytes[byte] = char(byte);
        const QString decoded = codec->toUnicode(bytes);
        for (int byte = 0; byte < 256; ++byte)
            made.toUnicode[std::size_t(byte)] = decoded.size() == 256 ? decoded.at(byte).unicode() : u'\uFFFD';
        // Every character of the basic plane but the surrogates, one at a time through one
        // converter. What the codec cannot encode becomes '?' and counts as invalid; a few
        // characters it leaves out, also counted (those to be ignored, such as the combining
        // grapheme joiner).
        QTextCodec::ConverterState state;
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            const QChar character(c);
            if (character.isSurrogate())
                continue;
            const int invalid = state.invalidChars;
            const QByteArray encoded = codec->fromUnicode(&character, 1, &state);
            if (encoded != "?")
                made.fromUnicode.insert(char16_t(c), {encoded, state.invalidChars == invalid});
        }
        return made;
    }();
    return page;
}

// The character at `i` in the code page; `i` moves past it (a surrogate pair is one
// character, which the code page does not have).
CodePage::Encoded EncodeAt(const QString& text, qsizetype* i, const CodePage& page)
{
    const char16_t c = text.at(*i).unicode();
    ++*i;
    if (c < 0x80)
        return {QByteArray(1, char(c)), true};
    if (QChar::isHighSurrogate(c) && *i < text.size() && text.at(*i).isLowSurrogate())
        ++*i;
    return page.fromUnicode.value(c, {QByteArray(1, '?'), false});
}

} // namespace

QByteArray Text8Bit::Encode(const QString& text)
{
    const CodePage& page = Tables();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();)
        bytes.append(EncodeAt(text, &i, page).bytes);
    return bytes;
}

QString Text8Bit::Decode(const QByteArray& bytes)
{
    const CodePage& page = Tables();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(page.toUnicode[uchar(byte)]);
    return text;
}

bool Text8Bit::CanEncode(const QString& text)
{
    const CodePage& page = Tables();
    for (qsizetype i = 0; i < text.size();) {
        if (!EncodeAt(text, &i, page).exact)
            return false;
    }
    return true;
}
