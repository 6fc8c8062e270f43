/*
 * Turns log records into single text lines and appends them to a file as UTF-8. FormatLogLine
 * flattens each field, and WriteLogLines adds the lines as one unit, cutting the file back if any
 * write fails.
 */
#include "LogFile.h"

#include "LogRecord.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString OneLine(QString field)
{
    field.replace(QLatin1Char('\r'), QLatin1Char(' '));
    field.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return field;
}

} // namespace

QString LogDateText(const QDateTime& timestamp, const QLocale& locale)
{
    // Matches yy only where no further y adjoins it: dd.MM.yy becomes dd.MM.yyyy, while a format
    // that already has yyyy stays as it is.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return locale.toString(timestamp.date(), format);
}

QString LogTimeText(const QDateTime& timestamp)
{
    return timestamp.time().toString(QStringLiteral("hh:mm:ss"));
}

QString FormatLogLine(const LogRecord& record)
{
    // The multi-argument arg() fills all fields in one pass: a "%1" inside a field stays text.
    return QStringLiteral("%1;%2;%3;%4")
        .arg(OneLine(LogDateText(record.timestamp)), OneLine(LogTimeText(record.timestamp)), OneLine(record.sourceText),
             OneLine(record.description));
}

bool WriteLogLines(const QString& fileName, const QStringList& lines)
{
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Taken before the first write; it is 0 for a file just created, so a failed first save leaves
    // an empty file.
    const qint64 earlierSize = file.size();
    bool ok = true;
    for (const QString& line : lines) {
        QByteArray bytes = line.toUtf8();
        bytes.append('\n');
        if (file.write(bytes) != bytes.size()) {
            ok = false;
            break;
        }
    }
    // flush() stands first so that it runs even after a failed write; buffered bytes may fail only
    // here.
    ok = file.flush() && ok && file.error() == QFileDevice::NoError;
    // A half-written save would be written again in full by the next one.
    if (!ok)
        file.resize(earlierSize);
    return ok;
}
