#pragma once

#include <QString>
#include <QStringList>

#include <limits>

struct LogRecord;

// The texts of one second of local time, made once for all the rows of that second.
struct LogTimeTexts
{
    qint64 localTime = std::numeric_limits<qint64>::min();
    // The date in the system locale's short format.
    QString date;
    // hh:mm:ss.
    QString time;
    // The date, a blank and the time.
    QString shown;
};

// Makes `texts` those of `localTime` (seconds since 1970-01-01 00:00 of the local calendar)
// unless they already are.
void UpdateLogTimeTexts(qint64 localTime, LogTimeTexts* texts);
// "date;time;source;description". Line breaks inside a field become blanks, so one
// record is always one line of the file. `texts` keeps the last row's time texts.
QString FormatLogLine(const LogRecord& record, LogTimeTexts* texts);
// Appends each line and a line feed to the file, creating it when missing. On failure the
// file is cut back to its earlier length and false is returned.
bool WriteLogLines(const QString& fileName, const QStringList& lines);
