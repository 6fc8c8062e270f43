#include "MibFileHeader.h"

namespace {

bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool IsModuleName(const QByteArray& token)
{
    return !token.isEmpty() && token.front() >= 'A' && token.front() <= 'Z';
}

// Splits SMIv1, SMIv2 and SMIng text into identifiers and single punctuation
// characters ("::=" stays whole), skipping comments and quoted strings.
class Tokens
{
public:
    explicit Tokens(const QByteArray& text)
        : m_text(text)
    {
    }

    // The next token; empty at the end of the text.
    QByteArray Next()
    {
        SkipBlanksAndComments();
        if (m_pos >= m_text.size())
            return QByteArray();
        const qsizetype start = m_pos;
        const char c = m_text.at(m_pos);
        if (IsIdentifierStart(c)) {
            while (m_pos < m_text.size() && IsIdentifierChar(m_text.at(m_pos)))
                ++m_pos;
        } else if (m_text.mid(m_pos, 3) == "::=") {
            m_pos += 3;
        } else if (c == '"') {
            const qsizetype end = m_text.indexOf('"', m_pos + 1);
            m_pos = end < 0 ? m_text.size() : end + 1;
            return QByteArrayLiteral("\"");
        } else {
            ++m_pos;
        }
        return m_text.mid(start, m_pos - start);
    }

private:
    void SkipBlanksAndComments()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text.at(m_pos);
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (c == '-' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == '-') {
                // An ASN.1 comment ends at the line's end or at the next "--".
                m_pos += 2;
                while (m_pos < m_text.size() && m_text.at(m_pos) != '\n' && m_text.at(m_pos) != '\r') {
                    if (m_text.at(m_pos) == '-' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == '-') {
                        m_pos += 2;
                        break;
                    }
                    ++m_pos;
                }
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == '/') {
                // SMIng's comments run to the line's end.
                while (m_pos < m_text.size() && m_text.at(m_pos) != '\n')
                    ++m_pos;
            } else {
                return;
            }
        }
    }

    const QByteArray& m_text;
    qsizetype m_pos = 0;
};

void AddOnce(QStringList* list, const QByteArray& name)
{
    const QString text = QString::fromLatin1(name);
    if (!list->contains(text))
        list->append(text);
}

} // namespace

MibFileHeader MibFileHeader::Parse(const QByteArray& text)
{
    MibFileHeader header;
    Tokens tokens(text);
    QByteArray previous;
    QByteArray lastModuleName;
    bool inImports = false;
    int braceDepth = 0;
    for (QByteArray token = tokens.Next(); !token.isEmpty(); token = tokens.Next()) {
        if (token == "{") {
            ++braceDepth;
        } else if (token == "}") {
            braceDepth = qMax(0, braceDepth - 1);
        } else if (token == "DEFINITIONS" && IsModuleName(lastModuleName)) {
            // "NAME [{ oid }] DEFINITIONS ::= BEGIN"
            AddOnce(&header.modules, lastModuleName);
        } else if (token == "IMPORTS") {
            inImports = true;
        } else if (token == ";") {
            inImports = false;
        } else if (inImports && previous == "FROM" && IsModuleName(token)) {
            AddOnce(&header.imports, token);
        } else if (previous == "module" && braceDepth == 0 && IsModuleName(token)) {
            AddOnce(&header.modules, token);
        } else if (previous == "import" && braceDepth == 1 && IsModuleName(token)) {
            AddOnce(&header.imports, token);
        }
        // The name before DEFINITIONS may be followed by an OID value in braces.
        if (braceDepth == 0 && token != "}" && token != "DEFINITIONS")
            lastModuleName = IsIdentifierStart(token.front()) ? token : QByteArray();
        previous = token;
    }
    for (const QString& own : std::as_const(header.modules))
        header.imports.removeAll(own);
    return header;
}
