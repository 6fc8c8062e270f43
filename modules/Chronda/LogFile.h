#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

struct LogRecord;

// The timestamp's date in the system locale's short format.
QString LogDateText(const QDateTime& timestamp);
// hh:mm:ss.
QString LogTimeText(const QDateTime& timestamp);
// "date;time;source;description". Line breaks inside a field become blanks, so one
// record is always one line of the file.
QString FormatLogLine(const LogRecord& record);
// Appends each line and a line feed to the file, creating it when missing. On failure the
// file is cut back to its earlier length and false is returned.
bool WriteLogLines(const QString& fileName, const QStringList& lines);
