#pragma once

#include "FileEntry.h"
#include "FtpConnection.h"
#include "ui_updateDlg.h"

#include <QBuffer>
#include <QByteArray>
#include <QDialog>
#include <QList>

#include <memory>

class COperation_EstablishConnection;
class COperation_GetFile;
class DownloadFile;
class SuspendedProcess;

// The update dialog: fetches the release list from the update server, downloads the newer
// release or a patch to it into the download folder and hands the files over to be
// applied. Everything runs on the GUI thread through its event loop.
class CUpdateDlg : public QDialog, public Ui_updateDlg
{
    Q_OBJECT

public:
    // The largest release list accepted.
    static constexpr qint64 ReleaseListLimit = 1024 * 1024;

    // publicKey: the raw Ed25519 key that update files are checked with; empty when the
    // build has none, and then no run starts. script: the module's place for the stopped
    // update script.
    CUpdateDlg(const QByteArray& publicKey, std::unique_ptr<SuspendedProcess>* script, QWidget* parent);
    ~CUpdateDlg() override;

    // How slow a transfer of the next runs may be before it fails.
    void SetSpeedLimits(const FtpConnection::SpeedLimits& limits) { m_speedLimits = limits; }

signals:
    void CancelAsyncOperation();

public slots:
    void OnStartStop();
    void OnAsyncOperationDone();
    void OnProgress(qint64 bytesRead, qint64 bytesTotal);
    // Closing while a run is active cancels the run and keeps the dialog.
    void done(int r) override;

private:
    enum State
    {
        Idle = 0,
        Connecting = 1,
        ReceivingList = 2,
        ReceivingFiles = 3,
    };

    void SetStatus(const QString& text);
    void ShowStatus(const QString& text);
    void ShowProgress(bool shown);
    bool StartGetFile(const QString& name, int nextState, bool followProgress, qint64 maxBytes, QIODevice* target);
    void OnConnected();
    void OnReleaseList();
    // True when the last file of the list was received, checked and kept.
    bool OnFileReceived();
    // Gives the received file its name once it passed its check; false ends the run.
    bool KeepCheckedFile(const FileEntry& entry);
    // Starts the next file of the list; false (the run ends) when it cannot start.
    bool StartNextFile();
    void EndRun();
    void ApplyUpdate();
    QString DownloadFolder() const;

    QByteArray m_publicKey;
    FtpConnection::SpeedLimits m_speedLimits;
    std::unique_ptr<SuspendedProcess>* m_script;
    int m_state = Idle;
    bool m_cancelled = false;
    FtpConnection* m_ftp = nullptr;
    COperation_EstablishConnection* m_connecting = nullptr;
    COperation_GetFile* m_getting = nullptr;
    // The release list is small and kept in memory; update files go to disk as they come.
    QByteArray m_buffer;
    QBuffer m_listTarget;
    std::unique_ptr<DownloadFile> m_download;
    QList<FileEntry> m_list;
    int m_index = 0;
    qint64 m_total = 0;
};
