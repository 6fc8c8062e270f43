#pragma once

#include <QByteArray>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSnmp)

// Where the SNMP library's own log lines go: the service's logging category instead of
// standard error. A sender of malformed or unauthentic packets makes the library log a
// line for each, so at most MaxLinesPerSecond lines pass in a second; the next line that
// passes is preceded by the count of those left out.
class SnmpLibraryLog
{
public:
    static constexpr int MaxLinesPerSecond = 5;

    // Once, while the library is initialised; the caller holds SnmpLibrary::Mutex().
    static void Install();
    // A warning of our own about what the library was given, under the same limit.
    static void Warning(const QByteArray& line);
};
