/*
 * Keeps settings in public fields that a test sets directly or the tested code changes through the
 * setters, both seeing the same value. The last-configuration and MIB getters answer with fixed
 * defaults, and their setters drop what they are given. Accepted command lines gather in a set for
 * the life of the object.
 */
#pragma once

#include "ISettings.h"

#include <QSet>

// Settings with the values a test chooses; nothing is stored.
class FakeSettings final : public ISettings
{
public:
    QString eventLogFileName;
    bool eventLogAutoSave = false;
    int trapPort = 162;
    int retries = 0;
    int timeoutMs = 1000;

    QString GetEventLogFileName() override { return eventLogFileName; }
    bool GetEventLogAutoSave() override { return eventLogAutoSave; }
    QString GetLastConfigFileName() override { return {}; }
    void SetLastConfigFileName(QString) override {}
    bool GetLastConfigAutoLoad() override { return false; }
    bool GetLastConfigAutoSave() override { return false; }
    QString GetMIBSearchPath() override { return {}; }
    QStringList GetPreloadedMIBFiles() override { return {}; }
    int GetTrapPort() override { return trapPort; }
    void SetTrapPort(int port) override { trapPort = port; }
    int GetRequestRetryCount() override { return retries; }
    void SetRequestRetryCount(int count) override { retries = count; }
    int GetRequestTimeout() override { return timeoutMs; }
    void SetRequestTimeout(int milliseconds) override { timeoutMs = milliseconds; }
    void EditSettings() override {}
    // Matches the exact string: a difference in case or spacing makes it another command line.
    // Accepting one twice changes nothing, as the set keeps one copy.
    bool IsCommandLineAccepted(QString commandLine) override { return acceptedCommandLines.contains(commandLine); }
    void AcceptCommandLine(QString commandLine) override { acceptedCommandLines.insert(commandLine); }

    QSet<QString> acceptedCommandLines;
};
