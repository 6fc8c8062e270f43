/*
 * Decodes a text file line by line; a file that cannot be opened looks the same to the caller as
 * an empty one.
 */
#include "ReadListFile.h"

#include <QFile>
#include <QString>
#include <QTextStream>

QStringList ReadListFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringList();
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    stream.setAutoDetectUnicode(true);
    QStringList lines;
    while (!stream.atEnd())
        lines.append(stream.readLine());
    return lines;
}
