#pragma once

#include <QString>
#include <QStringList>

// The settings store. Owned by the kernel and never deleted through this interface.
class ISettings
{
public:
    virtual QString GetEventLogFileName() = 0;
    virtual bool GetEventLogAutoSave() = 0;
    virtual QString GetLastConfigFileName() = 0;
    // Also retitles the main window after the file.
    virtual void SetLastConfigFileName(QString path) = 0;
    virtual bool GetLastConfigAutoLoad() = 0;
    virtual bool GetLastConfigAutoSave() = 0;
    // Folders joined by ";".
    virtual QString GetMIBSearchPath() = 0;
    // MIB files loaded with every reload.
    virtual QStringList GetPreloadedMIBFiles() = 0;
    virtual int GetTrapPort() = 0;
    // Also re-opens the trap listener.
    virtual void SetTrapPort(int port) = 0;
    virtual int GetRequestRetryCount() = 0;
    virtual void SetRequestRetryCount(int count) = 0;
    // Milliseconds.
    virtual int GetRequestTimeout() = 0;
    virtual void SetRequestTimeout(int milliseconds) = 0;
    // Runs the settings dialog modally.
    virtual void EditSettings() = 0;
    // Command lines this user typed or agreed to run on events, remembered by a digest
    // of the exact line; a configuration file brings others only with the user's consent.
    virtual bool IsCommandLineAccepted(QString commandLine) = 0;
    virtual void AcceptCommandLine(QString commandLine) = 0;

protected:
    ~ISettings() = default;
};
