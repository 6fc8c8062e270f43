#pragma once

#include "CApparatureExport.h"
#include "DeviceRef.h"
#include "ReadOutcome.h"
#include "ui_ApparatureDialog.h"

#include <QAtomicInt>
#include <QDialog>
#include <QStringList>

class COidBaseModel;
class COidDelegate;
class ContentsSizeScan;
class IKernel;
class QEventLoop;
class QProgressDialog;
class QTimer;

// Reads a device's SNMP variables by walks, shows them, writes edited ones back and
// exports them. Deletes itself when closed; a close that arrives while a read or a
// write waits hides it at once and deletes it once that wait has ended.
class CApparatureDialog : public QDialog, public Ui_ApparatureDialog
{
    Q_OBJECT

public:
    CApparatureDialog(IKernel* kernel, quint64 uid, QWidget* parent, bool modal, bool tableModel, bool mibWalk,
                      bool useItemOids, QStringList oids, bool writable, int refreshSeconds);
    ~CApparatureDialog() override;

    // Shows the dialog and performs the first read.
    void ShowAndRead();
    // Writes the export of the current model to fileName and reports the outcome in a box.
    void ExportToFile(const QString& fileName);

public slots:
    void slotRefresh();
    void slotWrite();
    void slotExport();
    void slotReadNext(quint64 ApparatUID, int Result);
    void slotReadNextComplete(quint64 ApparatUID, int Result);
    void slotWriteComplete(quint64 ApparatUID, int Result);
    void slotTrap(quint64 ApparatUID, QString oid);
    void slotExportType(int index);
    // The end of a GET of the device, by any part of the program.
    void OnReadComplete(quint64 ApparatUID, int Result);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnCheckDevice();
    // The widths that the columns' contents need.
    void FitColumns(const QList<int>& widths);

private:
    // The answer to the dialog's request of one kind, set by the service's signal on the
    // dialog's thread. A GET or SET whose wait was given up is still answered: that many
    // answers are owed and are not taken for the next request's.
    struct Awaited
    {
        int result = -1;
        int owed = 0;
    };

    // Walks every root; the progress dialog, whose cancel ends the read, shows at once
    // with showProgress, else only once the read takes long. Its outcome is m_lastRead.
    void ReadValues(bool showProgress);
    // Reads a root that is an instance itself, as its walk found nothing under it; the
    // GET's result, -1 when the wait ended otherwise.
    int ReadInstance(const QString& root, QProgressDialog* progress);
    // Shows what the last read failed at, and marks the values it left.
    void ShowReadOutcome();
    // Starts the next refresh period, unless there is none or the program is closing.
    void RestartRefreshTimer();
    void BuildModel();
    // Sizes the flat list: names of that width whole where the screen allows, within half
    // of its width; the values beside them in the rest.
    void FitListColumns(int names);
    // Sends every changed OID in turn; the loop of slotWrite. Values that cannot be sent
    // are named in a box, with why.
    void WriteChanged(const QStringList& changed);
    // Why the service refused to send the value of oid.
    QString RefusalText(const QString& oid) const;
    // The first character of the text that the code page lacks.
    static QString FirstUnencodable(const QString& text);
    // Waits in a local event loop for the answer; -1 when the wait was cancelled, the
    // dialog closed, the device deleted or the program is closing.
    int WaitForResult(const Awaited* awaited, QProgressDialog* progress);
    // After a wait for a GET or SET was given up: its answer, unless it came, is owed.
    static void GiveUp(Awaited* awaited);
    // Takes an answer of the dialog's device, unless it is owed.
    void Answer(Awaited* awaited, int result);
    // Whether a wait must end without its result.
    bool WaitAbandoned(const QProgressDialog* progress) const;
    // Ends the innermost wait, which then looks at why.
    void EndWait();
    // Deletes the dialog when it was closed during a wait that has now ended.
    bool FinishIfClosed();
    COidBaseModel* Model() const;

    IKernel* m_kernel;
    DeviceRef m_device;
    bool m_mibWalk;
    bool m_useItemOids;
    bool m_tableModel;
    bool m_writable;
    QStringList m_oids;
    int m_refreshSeconds;
    QTimer* m_refreshTimer;
    QTimer* m_deviceWatch;
    ContentsSizeScan* m_sizeScan;
    COidBaseModel* m_model = nullptr;
    COidDelegate* m_delegate = nullptr;
    // A stopped walk is not answered.
    Awaited m_walk;
    Awaited m_get;
    Awaited m_write;
    ReadOutcome m_lastRead;
    QEventLoop* m_wait = nullptr;
    QAtomicInt m_idle = 1;
    // Reads and writes under way; the dialog is deleted only when none runs.
    int m_busyDepth = 0;
    bool m_writing = false;
    bool m_closed = false;
    bool m_deviceGone = false;
    CApparatureExport::Settings m_export;
    QString m_title;
};
