#pragma once

#include "ISettings.h"
#include "SyslogParams.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>

class IKernel;

// The program's persistent settings. Every value is read from the user's settings store
// when the object is built and written back only when it is destroyed with the kernel.
class CSettings final : public ISettings
{
public:
    CSettings();
    ~CSettings();

    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // The kernel retitles the main window, hands out the SNMP service and parents the dialog.
    void SetKernel(IKernel* kernel);

    QString GetEventLogFileName() override;
    bool GetEventLogAutoSave() override;
    QString GetLastConfigFileName() override;
    void SetLastConfigFileName(QString path) override;
    bool GetLastConfigAutoLoad() override;
    bool GetLastConfigAutoSave() override;
    QString GetMIBSearchPath() override;
    // The same folders as a list: a folder whose path holds ";" stays whole.
    QStringList GetMIBSearchFolders() const;
    QStringList GetPreloadedMIBFiles() override;
    int GetTrapPort() override;
    void SetTrapPort(int port) override;
    int GetRequestRetryCount() override;
    void SetRequestRetryCount(int count) override;
    int GetRequestTimeout() override;
    void SetRequestTimeout(int milliseconds) override;
    void EditSettings() override;
    bool IsCommandLineAccepted(QString commandLine) override;
    void AcceptCommandLine(QString commandLine) override;

    // Any thread: the event dispatch reads these while events are raised.
    SyslogParams GetSyslogParams();
    void SetSyslogParams(const SyslogParams& params);

    void SetEventLogFileName(QString name);
    void SetEventLogAutoSave(bool on);
    void SetLastConfigAutoLoad(bool on);
    void SetLastConfigAutoSave(bool on);

private:
    void Read();
    void Write();

    IKernel* m_kernel = nullptr;
    QString m_eventLogFileName;
    bool m_eventLogAutoSave = true;
    QString m_lastConfigFileName;
    bool m_lastConfigAutoLoad = true;
    bool m_lastConfigAutoSave = true;
    QString m_mibSearchPath;
    QStringList m_mibSearchFolders;
    QStringList m_preloadedMIBFiles;
    // The SNMP service reads these three on its worker threads while building requests.
    std::atomic<int> m_trapPort = 162;
    std::atomic<int> m_requestRetryCount = 1;
    std::atomic<int> m_requestTimeout = 5000;
    bool m_syslogUse = false;
    QString m_syslogServerAddress;
    quint16 m_syslogPort = 514;
    QMutex m_syslogMutex;
    // Hex SHA-256 digests of the accepted command lines.
    QSet<QString> m_acceptedCommandLines;
};
