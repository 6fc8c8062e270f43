/*
 * Finds and reads a text file in the program folder, and picks named lists out of such text.
 * ItemNames works on text that the caller passes in, so one ReadText can serve many lookups. A
 * missing file, name or brace gives an empty result.
 */
#include "StandardDefinitions.h"

#include "CaseBlindPath.h"
#include "ProgramFolder.h"
#include "Text8Bit.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString FileName = QStringLiteral("SNMPc_Standart");

} // namespace

QString StandardDefinitions::FilePath()
{
    const QString written = ProgramFolder::FilePath(FileName);
    if (QFileInfo(written).isFile())
        return written;
    const QString found = CaseBlindPath::Find(ProgramFolder::Path(), FileName);
    return QFileInfo(found).isFile() ? found : QString();
}

QString StandardDefinitions::ReadText()
{
    const QString path = FilePath();
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return Text8Bit::Decode(file.readAll());
}

QStringList StandardDefinitions::ItemNames(const QString& text, const QString& name)
{
    const qsizetype at = text.indexOf(name);
    if (at < 0)
        return {};
    const qsizetype open = text.indexOf(u'{', at);
    // Both braces are sought from the name, so a "}" standing before the next "{" makes close
    // smaller than open and gives an empty list.
    const qsizetype close = text.indexOf(u'}', at);
    if (open < 0 || close < 0 || close < open)
        return {};
    static const QRegularExpression whiteSpace(QStringLiteral("[\\s\\r\\n]"));
    QStringList items;
    // With "{ a, b x,, c }" the pieces are " a", " b x" and " c ", which end as "a", "b" and "c".
    const QStringList pieces = text.mid(open + 1, close - open - 1).split(u',', Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        QString item = piece.trimmed();
        const qsizetype space = item.indexOf(whiteSpace);
        if (space >= 0)
            item.truncate(space);
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}
