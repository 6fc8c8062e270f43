#include "LogFile.h"

#include "LogRecord.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {

// Lines are written in chunks of about this many bytes.
constexpr qsizetype kChunkBytes = 64 * 1024;

// Appends the field's UTF-8 bytes with its line breaks made blanks, so that one record is
// always one line of the file.
void AppendField(const QString& field, QByteArray* out)
{
    const qsizetype start = out->size();
    out->append(field.toUtf8());
    for (qsizetype i = start; i < out->size(); ++i) {
        if ((*out)[i] == '\r' || (*out)[i] == '\n')
            (*out)[i] = ' ';
    }
}

void AppendLogLine(const LogRecord& record, LogTimeTexts* texts, QByteArray* out)
{
    UpdateLogTimeTexts(record.localTime, texts);
    AppendField(texts->date, out);
    out->append(';');
    AppendField(texts->time, out);
    out->append(';');
    AppendField(record.sourceText, out);
    out->append(';');
    AppendField(record.description, out);
    out->append('\n');
}

} // namespace

QString LogDateText(const QDate& date, const QLocale& locale)
{
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return locale.toString(date, format);
}

void UpdateLogTimeTexts(qint64 localTime, LogTimeTexts* texts)
{
    if (texts->localTime == localTime)
        return;
    // The local calendar's date and time, kept as if they were UTC: no time zone applies.
    const QDateTime wallClock = QDateTime::fromSecsSinceEpoch(localTime, Qt::UTC);
    texts->localTime = localTime;
    texts->date = LogDateText(wallClock.date());
    texts->time = wallClock.time().toString(QStringLiteral("hh:mm:ss"));
    texts->shown = texts->date + QLatin1Char(' ') + texts->time;
}

bool WriteLogRecords(const QString& fileName, const QList<LogRecord*>& records)
{
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const qint64 earlierSize = file.size();
    bool ok = true;
    QByteArray chunk;
    chunk.reserve(kChunkBytes + 1024);
    LogTimeTexts texts;
    for (qsizetype i = 0; ok && i < records.size(); ++i) {
        AppendLogLine(*records.at(i), &texts, &chunk);
        if (chunk.size() >= kChunkBytes || i + 1 == records.size()) {
            ok = file.write(chunk) == chunk.size();
            chunk.resize(0);
        }
    }
    ok = file.flush() && ok && file.error() == QFileDevice::NoError;
    // A half-written save would be written again in full by the next one.
    if (!ok)
        file.resize(earlierSize);
    return ok;
}
