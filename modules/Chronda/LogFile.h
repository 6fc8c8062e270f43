#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

struct LogRecord;

// The timestamp's date in the locale's short format, with the year in four digits (a log
// is kept for years; "03/05/31" would not say which century).
QString LogDateText(const QDateTime& timestamp, const QLocale& locale = QLocale::system());
// hh:mm:ss.
QString LogTimeText(const QDateTime& timestamp);
// "date;time;source;description". Line breaks inside a field become blanks, so one
// record is always one line of the file.
QString FormatLogLine(const LogRecord& record);
// Appends each line and a line feed to the file, creating it when missing. On failure the
// file is cut back to its earlier length and false is returned.
bool WriteLogLines(const QString& fileName, const QStringList& lines);
