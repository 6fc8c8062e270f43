/*
 * Scans the numeric entries of /proc and keeps those whose stat text matches both the name and a
 * parent, with no snapshot: a process that ends before its file is opened is skipped.
 */
#include "ChildProcesses.h"

#include <QDir>
#include <QFile>

QStringList ChildProcesses(const QByteArray& name, const QList<qint64>& parents)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray text = stat.readAll();
        // For "12 (a) b) S 7 ..." the first '(' and last ')' enclose "a) b"; close + 2 steps over
        // the parenthesis and the blank, so field 0 is "S" and field 1 is the parent, 7.
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        const QByteArrayList fields = text.mid(close + 2).split(' ');
        if (text.mid(open + 1, close - open - 1) == name && parents.contains(fields.value(1).toLongLong()))
            found.append(pid + u' ' + QString::fromLatin1(fields.value(0)));
    }
    return found;
}
