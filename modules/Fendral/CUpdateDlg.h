#pragma once

#include "FileEntry.h"
#include "ui_updateDlg.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

#include <memory>

class COperation_EstablishConnection;
class COperation_GetFile;
class FtpConnection;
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
    void ShowProgress(bool shown);
    bool StartGetFile(const QString& name, int nextState, bool followProgress, qint64 maxBytes);
    void OnConnected();
    void OnReleaseList();
    // True when the last file of the list was saved.
    bool OnFileReceived();
    // Starts the next file of the list; false (the run ends) when it cannot start.
    bool StartNextFile();
    void EndRun();
    void ApplyUpdate();
    QString DownloadFolder() const;

    QByteArray m_publicKey;
    std::unique_ptr<SuspendedProcess>* m_script;
    int m_state = Idle;
    bool m_cancelled = false;
    FtpConnection* m_ftp = nullptr;
    COperation_EstablishConnection* m_connecting = nullptr;
    COperation_GetFile* m_getting = nullptr;
    QByteArray m_buffer;
    QList<FileEntry> m_list;
    int m_index = 0;
    qint64 m_total = 0;
};
