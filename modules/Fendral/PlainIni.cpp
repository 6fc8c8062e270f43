/*
 * Parses the whole text once into a flat hash and answers lookups from it. The constructor cuts
 * the bytes into lines, remembers the current section and stores each value under section, slash
 * and key. PlainValue and Unquoted reduce the text after the equals sign to the value itself.
 */
#include "PlainIni.h"

#include <QByteArray>
#include <QByteArrayView>

namespace {

// Expects value to begin with a quote, hence the start at index 1. Text after the closing quote is
// dropped, and a missing closing quote takes the rest of the line.
QString Unquoted(QStringView value)
{
    QString text;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('"'))
            break;
        // Only an escaped quote or backslash loses its leading backslash; before another character
        // the backslash stays in the text.
        if (c == QLatin1Char('\\') && i + 1 < value.size()
            && (value[i + 1] == QLatin1Char('"') || value[i + 1] == QLatin1Char('\\')))
            ++i;
        text.append(value[i]);
    }
    return text;
}

QString PlainValue(QStringView value)
{
    if (value.startsWith(QLatin1Char('"')))
        return Unquoted(value);
    const qsizetype comment = value.indexOf(QLatin1Char(';'));
    return (comment < 0 ? value : value.left(comment)).trimmed().toString();
}

} // namespace

PlainIni::PlainIni(const QByteArray& text)
{
    QByteArrayView rest(text);
    if (rest.startsWith("\xef\xbb\xbf"))
        rest = rest.sliced(3);
    QString section;
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
            ++end;
        const QString line = QString::fromUtf8(rest.first(end)).trimmed();
        // The CR of a CR LF pair ends the line and the LF then yields an empty one, which is
        // skipped. qMin covers a last line without a line end.
        rest = rest.sliced(qMin(end + 1, rest.size()));
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QString key = line.left(equals).trimmed();
        key.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // In section PatchList the key "1\filename" is stored as "PatchList/1/filename", the form
        // Value builds for its lookup.
        m_values.insert(section + QLatin1Char('/') + key, PlainValue(QStringView(line).sliced(equals + 1).trimmed()));
    }
}

QString PlainIni::Value(const QString& section, const QString& key) const
{
    const auto found = m_values.constFind(section + QLatin1Char('/') + key);
    return found == m_values.cend() ? QString() : *found;
}
