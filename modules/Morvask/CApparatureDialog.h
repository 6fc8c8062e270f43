#pragma once

#include "CApparatureExport.h"
#include "DeviceRef.h"
#include "ReadOutcome.h"
#include "ui_ApparatureDialog.h"

#include <QAtomicInt>
#include <QDialog>
#include <QFutureWatcher>
#include <QStringList>

#include <memory>

class COidBaseModel;
class COidDelegate;
class ContentsSizeScan;
class IKernel;
class QEventLoop;
class QFile;
class QProgressDialog;
class QThread;
class QTimer;

// Reads a device's SNMP variables by walks, shows them, writes edited ones back and
// exports them. Reads follow the service's signals; the values read are ordered and marked,
// and exports built, on a pool thread. Deletes itself when closed; a close that arrives
// while a write waits hides it at once and deletes it once that wait has ended.
class CApparatureDialog : public QDialog, public Ui_ApparatureDialog
{
    Q_OBJECT

public:
    CApparatureDialog(IKernel* kernel, quint64 uid, QWidget* parent, bool modal, bool tableModel, bool mibWalk,
                      bool useItemOids, QStringList oids, bool writable, int refreshSeconds);
    ~CApparatureDialog() override;

    // Shows the dialog and starts the first read.
    void ShowAndRead();
    // Starts writing the export of the current model to fileName; the outcome is reported
    // in a box. Ignored while an export runs.
    void ExportToFile(const QString& fileName);

signals:
    // A read has ended and its values are shown.
    void ReadShown();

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
    void OnReadIdentified(quint64 ApparatUID, quint64 RequestId, int Result);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnCheckDevice();
    // Ends the read when its progress was cancelled or it can no longer be answered.
    void OnCheckRead();
    // The widths that the columns' contents need.
    void FitColumns(const QList<int>& widths);

private:
    // The answer to the dialog's SET, set by the service's signal on the dialog's thread. A
    // SET whose wait was given up is still answered: that many answers are owed and are not
    // taken for the next SET's.
    struct Awaited
    {
        int result = -1;
        int owed = 0;
    };

    // What the dialog waits for of the service.
    enum class Step
    {
        Idle,
        Walk,
        Get,
        Fill
    };
    // What the pool thread hands back: the model of the device's values, marked.
    struct Fill
    {
        std::unique_ptr<COidBaseModel> model;
        QString message;
    };

    // Starts a walk of every root in turn; the progress dialog, whose cancel ends the
    // read, shows at once with showProgress, else only once the read takes long. Its
    // outcome is m_lastRead.
    void StartRead(bool showProgress);
    // Starts the walk of the next root that the service accepts; the fill when none is left.
    void StartNextRoot();
    // A root read to its end (0) or failed; the read goes on with the next.
    void RootDone(int result);
    // Reads a root that is an instance itself, as its walk found nothing under it.
    void StartInstance();
    void OnWalkDone(int result);
    void OnGetDone(int result);
    // Gives up the request under way.
    void AbandonRead();
    // Closes the progress and starts the fill, unless the dialog is closing.
    void EndRead();
    // Orders, names and marks the device's values on a pool thread.
    void StartFill();
    // Shows what the pool thread built.
    void ApplyFill();
    // Ends a read: a refresh gives the buttons back, the next period starts.
    void FinishRead();
    // Builds the model of the values after a read, off the GUI thread; the model belongs
    // to `owner`.
    static Fill BuildFill(IKernel* kernel, quint64 uid, bool tableModel, bool writable, bool restrict,
                          QStringList patterns, ReadOutcome outcome, QThread* owner);
    // The export's bytes, built off the GUI thread.
    static QByteArray BuildExport(IKernel* kernel, quint64 uid, QStringList oids, int type, QString title);
    // Writes the built export and says how it went.
    void FinishExport();
    // Starts the next refresh period, unless there is none or the program is closing.
    void RestartRefreshTimer();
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
    // After a wait for a SET was given up: its answer, unless it came, is owed.
    static void GiveUp(Awaited* awaited);
    // Takes an answer of the dialog's device, unless it is owed.
    void Answer(Awaited* awaited, int result);
    // Whether a wait must end without its result.
    bool WaitAbandoned(const QProgressDialog* progress) const;
    // Whether a read must end without its result.
    bool ReadAbandoned() const;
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
    Awaited m_write;
    // The id of the dialog's GET under way; 0 when none is.
    quint64 m_getId = 0;
    ReadOutcome m_lastRead;
    Step m_step = Step::Idle;
    QStringList m_roots;
    qsizetype m_rootIndex = 0;
    bool m_refreshing = false;
    QProgressDialog* m_progress = nullptr;
    QTimer* m_readCheck;
    QFutureWatcher<Fill>* m_fill;
    QFutureWatcher<QByteArray>* m_exportJob;
    std::unique_ptr<QFile> m_exportFile;
    QEventLoop* m_wait = nullptr;
    QAtomicInt m_idle = 1;
    // Writes under way; the dialog is deleted only when none runs.
    int m_busyDepth = 0;
    bool m_writing = false;
    bool m_closed = false;
    bool m_deviceGone = false;
    CApparatureExport::Settings m_export;
    QString m_title;
};
