#include "LogFile.h"

#include "LogRecord.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace {

QString OneLine(QString field)
{
    field.replace(QLatin1Char('\r'), QLatin1Char(' '));
    field.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return field;
}

} // namespace

void UpdateLogTimeTexts(qint64 localTime, LogTimeTexts* texts)
{
    if (texts->localTime == localTime)
        return;
    // The local calendar's date and time, kept as if they were UTC: no time zone applies.
    const QDateTime wallClock = QDateTime::fromSecsSinceEpoch(localTime, Qt::UTC);
    texts->localTime = localTime;
    texts->date = QLocale::system().toString(wallClock.date(), QLocale::ShortFormat);
    texts->time = wallClock.time().toString(QStringLiteral("hh:mm:ss"));
    texts->shown = texts->date + QLatin1Char(' ') + texts->time;
}

QString FormatLogLine(const LogRecord& record, LogTimeTexts* texts)
{
    UpdateLogTimeTexts(record.localTime, texts);
    // The multi-argument arg() fills all fields in one pass: a "%1" inside a field stays text.
    return QStringLiteral("%1;%2;%3;%4")
        .arg(OneLine(texts->date), OneLine(texts->time), OneLine(record.sourceText), OneLine(record.description));
}

bool WriteLogLines(const QString& fileName, const QStringList& lines)
{
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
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
    ok = file.flush() && ok && file.error() == QFileDevice::NoError;
    // A half-written save would be written again in full by the next one.
    if (!ok)
        file.resize(earlierSize);
    return ok;
}
