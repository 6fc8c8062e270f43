/*
 * Finds module names, imports and node names in MIB text by looking at short runs of tokens
 * instead of parsing the grammar. Tokens supplies the text piece by piece, and Parse keeps the
 * little state it needs: the two tokens before, the brace depth, whether an IMPORTS clause is open
 * and the last possible module name. UniqueNames drops repeated names and counts its lookups into
 * the caller's work total. Imports are gathered apart and reach the header only after the scan,
 * when the file's own modules are known.
 */
#include "MibFileHeader.h"

#include <QSet>

namespace {

bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Keywords in capitals pass as well, so callers also look at the neighbouring tokens.
bool IsModuleName(const QByteArray& token)
{
    return !token.isEmpty() && token.front() >= 'A' && token.front() <= 'Z';
}

// Splits SMIv1, SMIv2 and SMIng text into identifiers and single punctuation
// characters ("::=" stays whole), skipping comments and quoted strings.
class Tokens
{
public:
    // Only a reference is kept: the text must outlive this object.
    explicit Tokens(const QByteArray& text)
        : m_text(text)
    {
    }

    // How far the text has been read.
    qsizetype Position() const { return m_pos; }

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
            // A string without a closing quote runs to the end of the text. The lone quote
            // returned for a string hides its content, so that words in a description cannot pass
            // for keywords, yet it still counts as the previous token.
            m_pos = end < 0 ? m_text.size() : end + 1;
            return QByteArrayLiteral("\"");
        } else {
            // Any other character is a token of its own, so the number 12 comes out as "1" and
            // "2". Moving on by one here also guarantees progress.
            ++m_pos;
        }
        return m_text.mid(start, m_pos - start);
    }

private:
    void SkipBlanksAndComments()
    {
        // Loops because blanks and comments may follow each other in any number.
        while (m_pos < m_text.size()) {
            const char c = m_text.at(m_pos);
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (c == '-' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == '-') {
                // An ASN.1 comment ends at the line's end or at the next "--".
                m_pos += 2;
                // In "-- old -- sysDescr" the second "--" closes the comment and sysDescr is read
                // as a token. A line end is left in place for the blank branch.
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
                // A single '-' or '/' also ends up here and becomes a punctuation token in Next.
                return;
            }
        }
    }

    const QByteArray& m_text;
    qsizetype m_pos = 0;
};

bool IsDescriptor(const QByteArray& token)
{
    return !token.isEmpty() && token.front() >= 'a' && token.front() <= 'z';
}

// The SMIv1 and SMIv2 macros whose value is a node of the MIB tree.
bool IsNodeMacro(const QByteArray& token)
{
    static const QSet<QByteArray> macros = {"OBJECT-TYPE",        "OBJECT-IDENTITY",   "MODULE-IDENTITY",
                                            "NOTIFICATION-TYPE",  "TRAP-TYPE",         "OBJECT-GROUP",
                                            "NOTIFICATION-GROUP", "MODULE-COMPLIANCE", "AGENT-CAPABILITIES"};
    return macros.contains(token);
}

// SMIng's statements that define a node.
bool IsNodeStatement(const QByteArray& token)
{
    static const QSet<QByteArray> statements = {"node",   "scalar", "table",      "row",
                                                "column", "group",  "compliance", "notification"};
    return statements.contains(token);
}

// A list of names kept in the order of first appearance, each once.
class UniqueNames
{
public:
    explicit UniqueNames(QStringList* names, qint64* steps)
        : m_names(names)
        , m_steps(steps)
    {
    }

    void Add(const QByteArray& name)
    {
        // Counted before the duplicate test, so that repeated names show up in the work as well.
        ++*m_steps;
        if (m_seen.contains(name))
            return;
        m_seen.insert(name);
        m_names->append(QString::fromLatin1(name));
    }

    bool Contains(const QString& name) const
    {
        ++*m_steps;
        return m_seen.contains(name.toLatin1());
    }

private:
    QStringList* m_names;
    qint64* m_steps;
    QSet<QByteArray> m_seen;
};

} // namespace

MibFileHeader MibFileHeader::Parse(const QByteArray& text, qint64* steps)
{
    // Counted locally because the caller may pass no `steps`.
    qint64 work = 0;
    MibFileHeader header;
    QStringList imports;
    UniqueNames modules(&header.modules, &work);
    UniqueNames importNames(&imports, &work);
    Tokens tokens(text);
    QByteArray beforePrevious;
    QByteArray previous;
    // Updated only outside braces. In "FOO-MIB { iso 1 } DEFINITIONS" it still holds FOO-MIB at
    // DEFINITIONS, since neither the content of the braces nor the closing one replaces it.
    QByteArray lastModuleName;
    bool inImports = false;
    int braceDepth = 0;
    for (QByteArray token = tokens.Next(); !token.isEmpty(); token = tokens.Next()) {
        ++work;
        if (token == "{") {
            ++braceDepth;
        } else if (token == "}") {
            // A stray "}" must not push the depth below zero, or the tests for depth 0 and 1 would
            // fail for the rest of the text.
            braceDepth = qMax(0, braceDepth - 1);
        } else if (token == "DEFINITIONS" && IsModuleName(lastModuleName)) {
            // "NAME [{ oid }] DEFINITIONS ::= BEGIN"
            modules.Add(lastModuleName);
        } else if (token == "IMPORTS") {
            inImports = true;
        } else if (token == ";") {
            // Ends an IMPORTS clause; a ';' elsewhere changes nothing.
            inImports = false;
        } else if (inImports && previous == "FROM" && IsModuleName(token)) {
            // One clause can hold several FROM parts, so the flag stays set after a name is taken.
            importNames.Add(token);
        } else if (previous == "module" && braceDepth == 0 && IsModuleName(token)) {
            // SMIng writes "module NAME { import OTHER (...); ... }": the module name stands
            // outside the braces, its imports one level inside.
            modules.Add(token);
        } else if (previous == "import" && braceDepth == 1 && IsModuleName(token)) {
            importNames.Add(token);
        } else if (!inImports && braceDepth == 0 && IsDescriptor(previous) && IsNodeMacro(token)) {
            // "name OBJECT-TYPE ...", "name NOTIFICATION-TYPE ..."
            header.definitions.append(previous);
        } else if (!inImports && braceDepth == 0 && token == "IDENTIFIER" && previous == "OBJECT"
                   && IsDescriptor(beforePrevious)) {
            // "name OBJECT IDENTIFIER ::= { ... }"
            header.definitions.append(beforePrevious);
        } else if (braceDepth == 1 && IsNodeStatement(previous) && IsDescriptor(token)) {
            // For "scalar ifNumber {" the name arrives while the depth is still 1. Statements
            // nested deeper, such as a row within its table, are not recorded.
            header.definitions.append(token);
        }
        // The name before DEFINITIONS may be followed by an OID value in braces.
        if (braceDepth == 0 && token != "}" && token != "DEFINITIONS")
            lastModuleName = IsIdentifierStart(token.front()) ? token : QByteArray();
        // Runs for each token whichever branch was taken, so the two tokens kept are the direct
        // neighbours, punctuation included.
        beforePrevious = previous;
        previous = token;
    }
    // Done after the scan because one text may define several modules, and an import can come
    // before the module it names.
    for (const QString& module : std::as_const(imports)) {
        if (!modules.Contains(module))
            header.imports.append(module);
    }
    if (steps)
        *steps = work + tokens.Position();
    return header;
}
