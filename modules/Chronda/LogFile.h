#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <limits>

struct LogRecord;

// The texts of one second of local time, made once for all the rows of that second.
struct LogTimeTexts
{
    qint64 localTime = std::numeric_limits<qint64>::min();
    // The date as LogDateText gives it in the system locale.
    QString date;
    // hh:mm:ss.
    QString time;
    // The date, a blank and the time.
    QString shown;
};

// The date in the locale's short format, with the year in four digits (a log is kept for
// years; "03/05/31" would not say which century).
QString LogDateText(const QDate& date, const QLocale& locale = QLocale::system());
// Makes `texts` those of `localTime` (seconds since 1970-01-01 00:00 of the local calendar)
// unless they already are.
void UpdateLogTimeTexts(qint64 localTime, LogTimeTexts* texts);
// Appends one line per record to the file, "date;time;source;description" in UTF-8 and a line
// feed, creating the file when missing; line breaks inside a field become blanks, so that one
// record is always one line. On failure the file is cut back to its earlier length and false
// is returned.
bool WriteLogRecords(const QString& fileName, const QList<LogRecord*>& records);
