/*
 * Walks the hub-names rows in order until one names a definition file or a variable cannot be
 * read. The value being matched can change on the way, so the order of the rows matters.
 */
#include "HubnamesMatch.h"

#include <QRegExp>

HubnamesMatch::Outcome HubnamesMatch::FindDefinitionFile(const QList<HubnameEntry>& rows, Value value,
                                                         const ReadFn& read)
{
    Outcome outcome;
    for (const HubnameEntry& row : rows) {
        if (!Matches(row.Id, value))
            continue;
        // Written for a file system with backslashes.
        const QString file = QString(row.BitFile).replace(u'\\', u'/');
        if (file.contains(QStringLiteral(".hub")))
            continue;
        if (file.contains(QStringLiteral(".bit"))) {
            outcome.file = file;
            return outcome;
        }
        // Overwrites the value: rows after this one are compared with what the variable holds, no
        // longer with sysObjectID.
        if (!read(file, &value)) {
            outcome.readFailed = true;
            outcome.unread = file;
            return outcome;
        }
    }
    return outcome;
}

bool HubnamesMatch::Matches(QString id, const Value& value)
{
    id = id.trimmed();
    if (id.startsWith(QStringLiteral("--")))
        return false;
    if (id.startsWith(u'"'))
        id = id.mid(1, id.size() - 2);
    if (!id.contains(u'*'))
        return value.number == id || value.name == id;
    const QRegExp pattern(id);
    return pattern.indexIn(value.number) >= 0 || pattern.indexIn(value.name) >= 0;
}
