#include "CApparatureDialog.h"

#include "COidDelegate.h"
#include "COidTableModel.h"
#include "COidVectorModel.h"
#include "ContentsSizeScan.h"
#include "ElidedCellToolTip.h"
#include "FileDialogFolder.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISNMP.h"
#include "ItemParams.h"
#include "PlainProgressLabel.h"
#include "RemoveContextHelpButton.h"
#include "Text8Bit.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <utility>

namespace {

// How often a wait or a read looks for what has no signal: a cancel by the progress's own
// slot, the program closing.
constexpr int WaitCheckMs = 50;
// A refresh shows its progress, and so its cancel button, only once it has taken this
// long: a periodic refresh of a device that answers never flashes a window.
constexpr int RefreshProgressDelayMs = 1000;
// How often an open dialog checks that its device is still on the map.
constexpr int DeviceWatchMs = 500;

const QStringList MibWalkRoots = {QStringLiteral("1.3.6.1.1"), QStringLiteral("1.3.6.1.2"), QStringLiteral("1.3.6.1.3"),
                                  QStringLiteral("1.3.6.1.4"), QStringLiteral("1.3.6.1.5"), QStringLiteral("1.3.6.1.6"),
                                  QStringLiteral("1.3.6.1.7"), QStringLiteral("1.3.6.1.8")};

// Whether the device holds a value in the subtree under root.
bool HasValuesUnder(const QMap<QString, QVariant>& values, const QString& root)
{
    const QString prefix = root + QLatin1Char('.');
    const auto first = values.lowerBound(prefix);
    return first != values.cend() && first.key().startsWith(prefix);
}

// Counts the dialog's running writes, which process events while they wait.
class BusyScope
{
public:
    explicit BusyScope(int* depth)
        : m_depth(depth)
    {
        ++*m_depth;
    }
    ~BusyScope() { --*m_depth; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int* m_depth;
};

} // namespace

CApparatureDialog::CApparatureDialog(IKernel* kernel, quint64 uid, QWidget* parent, bool modal, bool tableModel,
                                     bool mibWalk, bool useItemOids, QStringList oids, bool writable,
                                     int refreshSeconds)
    : QDialog(parent, Qt::Dialog)
    , m_kernel(kernel)
    , m_device(kernel, uid)
    , m_mibWalk(mibWalk)
    , m_useItemOids(useItemOids)
    , m_tableModel(tableModel)
    , m_writable(writable)
    , m_oids(oids)
    , m_refreshSeconds(refreshSeconds)
{
    setupUi(this);
    RemoveContextHelpButton(this);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_deviceWatch = new QTimer(this);
    m_deviceWatch->setInterval(DeviceWatchMs);
    m_readCheck = new QTimer(this);
    m_readCheck->setInterval(WaitCheckMs);
    m_fill = new QFutureWatcher<Fill>(this);
    m_exportJob = new QFutureWatcher<QByteArray>(this);

    connect(closeBtn, &QPushButton::clicked, this, &CApparatureDialog::close);
    connect(refreshBtn, &QPushButton::clicked, this, &CApparatureDialog::slotRefresh);
    connect(m_refreshTimer, &QTimer::timeout, this, &CApparatureDialog::slotRefresh);
    connect(writeBtn, &QPushButton::clicked, this, &CApparatureDialog::slotWrite);
    connect(exportBtn, &QPushButton::clicked, this, &CApparatureDialog::slotExport);
    connect(exportComboBox, &QComboBox::currentIndexChanged, this, &CApparatureDialog::slotExportType);
    connect(m_deviceWatch, &QTimer::timeout, this, &CApparatureDialog::OnCheckDevice);
    connect(m_readCheck, &QTimer::timeout, this, &CApparatureDialog::OnCheckRead);
    connect(m_fill, &QFutureWatcherBase::finished, this, &CApparatureDialog::ApplyFill);
    connect(m_exportJob, &QFutureWatcherBase::finished, this, &CApparatureDialog::FinishExport);
    if (ISNMP* snmp = m_kernel->GetSNMP()) {
        connect(snmp, &ISNMP::AsyncReadNextDone, this, &CApparatureDialog::slotReadNextComplete);
        connect(snmp, &ISNMP::AsyncReadIdentified, this, &CApparatureDialog::OnReadIdentified);
        connect(snmp, &ISNMP::AsyncWriteDone, this, &CApparatureDialog::slotWriteComplete);
        connect(snmp, &ISNMP::Trap, this, &CApparatureDialog::slotTrap);
    }

    exportComboBox->setCurrentIndex(0);
    slotExportType(0);
    writeBtn->setEnabled(m_writable);
    if (!m_tableModel) {
        // The values take the width that the names leave: a long value cannot push the
        // names and their title out of sight.
        oidTableView->horizontalHeader()->setStretchLastSection(true);
        oidTableView->setTextElideMode(Qt::ElideMiddle);
    }
    new ElidedCellToolTip(oidTableView);
    // Every row sizes the columns and its own height, not only those near the view,
    // measured a slice at a time: a whole device's values fill the table without blocking
    // the window.
    m_sizeScan = new ContentsSizeScan(oidTableView, this);
    connect(m_sizeScan, &ContentsSizeScan::Measured, this, &CApparatureDialog::FitColumns);

    ItemParams params;
    m_device.Params(&params);
    m_title = params.name + QStringLiteral(" (") + params.address.toString() + QStringLiteral(")");
    setWindowTitle(m_title);

    setModal(modal);
    m_deviceWatch->start();
}

CApparatureDialog::~CApparatureDialog()
{
    // A walk left running would keep the device from the next one.
    if (m_step == Step::Walk)
        m_kernel->GetSNMP()->StopAsyncReadNext(m_device.Uid());
    // The pool thread's work reads the device and the MIBs: it ends before the dialog. A
    // fill whose result was taken is finished no more, and waited for no more.
    if (m_fill->isRunning())
        m_fill->waitForFinished();
    if (m_exportJob->isRunning())
        m_exportJob->waitForFinished();
    oidTableView->setItemDelegate(nullptr);
    oidTableView->setModel(nullptr);
    delete m_refreshTimer;
    delete m_model;
    delete m_delegate;
}

COidBaseModel* CApparatureDialog::Model() const
{
    return qobject_cast<COidBaseModel*>(oidTableView->model());
}

void CApparatureDialog::ShowAndRead()
{
    show();
    StartRead(true);
}

void CApparatureDialog::StartRead(bool showProgress)
{
    m_lastRead = ReadOutcome(m_device.Properties());
    m_roots = m_mibWalk ? MibWalkRoots : (m_useItemOids ? m_device.Oids() : m_oids);
    m_rootIndex = 0;
    if (m_roots.isEmpty() || !m_kernel->GetSNMP()) {
        StartFill();
        return;
    }
    m_progress =
        new QProgressDialog(tr("Выполняется чтение ") + m_roots.first(), tr("Прервать"), 0, int(m_roots.size()), this);
    PlainProgressLabel(m_progress);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setWindowTitle(tr("Чтение данных"));
    m_progress->setMaximum(0);
    RemoveContextHelpButton(m_progress);
    // Queued: the check deletes the progress, which must not happen inside its signal.
    connect(m_progress, &QProgressDialog::canceled, this, &CApparatureDialog::OnCheckRead, Qt::QueuedConnection);
    if (m_mibWalk)
        m_progress->setLabelText(tr("Читаются все SNMP-переменные устройства"));
    if (showProgress)
        m_progress->show();
    else
        QTimer::singleShot(RefreshProgressDelayMs, m_progress, &QProgressDialog::show);
    m_readCheck->start();
    StartNextRoot();
}

void CApparatureDialog::StartNextRoot()
{
    ISNMP* snmp = m_kernel->GetSNMP();
    for (; m_rootIndex < m_roots.size(); ++m_rootIndex) {
        const QString& root = m_roots[m_rootIndex];
        if (!m_mibWalk) {
            m_progress->setValue(int(m_rootIndex));
            m_progress->setLabelText(tr("Выполняется чтение ") + root);
        }
        if (ReadAbandoned()) {
            AbandonRead();
            return;
        }
        if (snmp->StartAsyncReadNext(m_device.Uid(), root, 0)) {
            m_step = Step::Walk;
            return;
        }
        m_lastRead.RootRefused(root);
    }
    EndRead();
}

void CApparatureDialog::OnWalkDone(int result)
{
    const QString& root = m_roots[m_rootIndex];
    if (result == 1) {
        m_kernel->GetSNMP()->StopAsyncReadNext(m_device.Uid());
        m_lastRead.RootTimedOut(root);
        EndRead();
    } else if (result == 0 && !m_mibWalk && !HasValuesUnder(m_device.Properties(), root)) {
        // An instance has nothing under it: read the OID itself, as snmpwalk does.
        StartInstance();
    } else {
        RootDone(result);
    }
}

void CApparatureDialog::StartInstance()
{
    // Quiet: a device without the object is no event; a time-out is reported here.
    m_step = Step::Get;
    m_getId = m_kernel->GetSNMP()->StartIdentifiedRead(m_device.Uid(), m_roots[m_rootIndex], 0, true);
    // Refused, it counts as no answer: the object is not there.
    if (m_getId == 0)
        RootDone(0);
}

void CApparatureDialog::OnGetDone(int result)
{
    if (result == 1) {
        m_lastRead.RootTimedOut(m_roots[m_rootIndex]);
        EndRead();
        return;
    }
    // No answer for the instance (2) is no failure of the read: the object is not there.
    RootDone(result == 2 ? 0 : result);
}

void CApparatureDialog::RootDone(int result)
{
    if (result == 0)
        m_lastRead.RootRead(m_roots[m_rootIndex]);
    else
        m_lastRead.RootFailed(m_roots[m_rootIndex]);
    ++m_rootIndex;
    StartNextRoot();
}

void CApparatureDialog::OnCheckRead()
{
    if ((m_step == Step::Walk || m_step == Step::Get) && ReadAbandoned())
        AbandonRead();
}

bool CApparatureDialog::ReadAbandoned() const
{
    // The service drops its requests when the program closes: no answer comes then.
    return (m_progress && m_progress->wasCanceled()) || m_closed || m_deviceGone || m_kernel->IsClosing();
}

void CApparatureDialog::AbandonRead()
{
    // A GET given up is still answered, under its own id.
    if (m_step == Step::Walk)
        m_kernel->GetSNMP()->StopAsyncReadNext(m_device.Uid());
    m_getId = 0;
    if (m_progress && m_progress->wasCanceled())
        m_lastRead.Cancelled();
    EndRead();
}

void CApparatureDialog::EndRead()
{
    m_readCheck->stop();
    if (m_mibWalk)
        m_progress->close();
    else
        m_progress->setValue(int(m_roots.size()));
    delete std::exchange(m_progress, nullptr);
    if (m_closed) {
        m_step = Step::Idle;
        return;
    }
    StartFill();
}

void CApparatureDialog::StartFill()
{
    m_step = Step::Fill;
    const QStringList patterns = m_useItemOids ? m_device.Oids() : m_oids;
    m_fill->setFuture(QtConcurrent::run(&CApparatureDialog::BuildFill, m_kernel, m_device.Uid(), m_tableModel,
                                        m_writable, !m_mibWalk, patterns, m_lastRead, thread()));
    // The values from before the read are needed no longer.
    m_lastRead = ReadOutcome();
}

CApparatureDialog::Fill CApparatureDialog::BuildFill(IKernel* kernel, quint64 uid, bool tableModel, bool writable,
                                                     bool restrict, QStringList patterns, ReadOutcome outcome,
                                                     QThread* owner)
{
    Fill fill;
    if (tableModel)
        fill.model = std::make_unique<COidTableModel>(kernel, uid, writable, restrict, &patterns);
    else
        fill.model = std::make_unique<COidVectorModel>(kernel, uid, writable, restrict, &patterns);
    const QSet<QString> stale = outcome.NotRefreshed(fill.model->Oids(), DeviceRef(kernel, uid).Properties());
    fill.model->SetNotRefreshed(stale);
    fill.message = outcome.Message(!stale.isEmpty());
    fill.model->moveToThread(owner);
    return fill;
}

void CApparatureDialog::ApplyFill()
{
    if (m_closed || m_fill->future().resultCount() == 0)
        return;
    Fill fill = m_fill->future().takeResult();
    oidTableView->setModel(fill.model.get());
    delete m_model;
    m_model = fill.model.release();
    if (m_writable) {
        oidTableView->setItemDelegate(nullptr);
        delete m_delegate;
        m_delegate = new COidDelegate(m_kernel, m_device.Uid());
        oidTableView->setItemDelegate(m_delegate);
    }
    // The list's values stretch; its names and every column of a table fit their contents,
    // and every row its own.
    m_sizeScan->Start(m_tableModel ? m_model->columnCount() : 1);
    FitColumns(m_sizeScan->Widths());
    readStatusLabel->setText(fill.message);
    readStatusLabel->setVisible(!fill.message.isEmpty());
    FinishRead();
}

void CApparatureDialog::FinishRead()
{
    m_step = Step::Idle;
    if (m_refreshing) {
        m_refreshing = false;
        exportBtn->setEnabled(true);
        exportComboBox->setEnabled(true);
        refreshBtn->setEnabled(true);
        writeBtn->setEnabled(m_writable);
        closeBtn->setEnabled(true);
        m_idle.storeRelease(1);
    }
    RestartRefreshTimer();
    emit ReadShown();
}

int CApparatureDialog::WaitForResult(const Awaited* awaited, QProgressDialog* progress)
{
    QEventLoop loop;
    QEventLoop* outer = std::exchange(m_wait, &loop);
    connect(progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    // Also ends a wait whose quit went to a wait nested in it.
    QTimer check;
    connect(&check, &QTimer::timeout, &loop, [this, awaited, progress, &loop] {
        if (awaited->result != -1 || WaitAbandoned(progress))
            loop.quit();
    });
    check.start(WaitCheckMs);
    // A quit before exec is lost: the conditions are looked at before each turn.
    while (awaited->result == -1 && !WaitAbandoned(progress))
        loop.exec();
    m_wait = outer;
    return WaitAbandoned(progress) ? -1 : awaited->result;
}

void CApparatureDialog::GiveUp(Awaited* awaited)
{
    if (awaited->result == -1)
        ++awaited->owed;
}

void CApparatureDialog::Answer(Awaited* awaited, int result)
{
    if (awaited->owed > 0) {
        --awaited->owed;
        return;
    }
    awaited->result = result;
    EndWait();
}

bool CApparatureDialog::WaitAbandoned(const QProgressDialog* progress) const
{
    // The service drops its requests when the program closes: no answer comes then.
    return progress->wasCanceled() || m_closed || m_deviceGone || m_kernel->IsClosing();
}

void CApparatureDialog::EndWait()
{
    if (m_wait)
        m_wait->quit();
}

bool CApparatureDialog::FinishIfClosed()
{
    if (!m_closed)
        return false;
    if (m_busyDepth == 0)
        deleteLater();
    return true;
}

void CApparatureDialog::FitColumns(const QList<int>& widths)
{
    if (m_tableModel) {
        for (int column = 0; column < widths.size(); ++column)
            oidTableView->horizontalHeader()->resizeSection(column, widths[column]);
    } else if (!widths.isEmpty()) {
        FitListColumns(widths.first());
    }
}

void CApparatureDialog::FitListColumns(int names)
{
    QHeaderView* header = oidTableView->horizontalHeader();
    header->resizeSection(0, names);
    // The values keep room for their title and a short text, and names wider than half of
    // the list or than 48 characters lose their middle and show whole as their tool tip.
    const int letter = fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const int valueRoom = qMax(header->sectionSizeHint(1), letter * 24);
    const int shortBy = names + qMax(qMin(names, letter * 48), valueRoom) - oidTableView->viewport()->width();
    if (shortBy <= 0)
        return;
    // Wider, within most of the screen and kept on it; names that still do not fit lose
    // their middle.
    const QScreen* display = screen();
    const QRect available = display ? display->availableGeometry() : geometry();
    const int wider = qBound(width(), width() + shortBy, qMax(width(), available.width() * 4 / 5));
    // The table takes all of the dialog's extra width.
    const int viewportWidth = oidTableView->viewport()->width() + wider - width();
    resize(wider, height());
    if (frameGeometry().right() > available.right())
        move(qMax(available.left(), available.right() - frameGeometry().width()), y());
    header->resizeSection(0, std::min({names, viewportWidth - valueRoom, qMax(viewportWidth / 2, letter * 48)}));
}

void CApparatureDialog::slotRefresh()
{
    // A refresh while a write waits would replace the model the write still uses.
    if (m_writing || m_step != Step::Idle || !m_idle.testAndSetOrdered(1, 0))
        return;
    m_refreshing = true;
    refreshBtn->setEnabled(false);
    writeBtn->setEnabled(false);
    closeBtn->setEnabled(false);
    exportBtn->setEnabled(false);
    exportComboBox->setEnabled(false);
    StartRead(false);
}

void CApparatureDialog::RestartRefreshTimer()
{
    if (m_refreshSeconds > 0 && !m_kernel->IsClosing())
        m_refreshTimer->start(m_refreshSeconds * 1000);
}

void CApparatureDialog::slotWrite()
{
    COidBaseModel* model = Model();
    ISNMP* snmp = m_kernel->GetSNMP();
    if (!model || !snmp || m_writing || m_step != Step::Idle)
        return;
    QStringList changed;
    model->GetChangedOids(&changed);

    m_writing = true;
    const bool timerWasActive = m_refreshTimer->isActive();
    m_refreshTimer->stop();
    refreshBtn->setEnabled(false);

    {
        BusyScope busy(&m_busyDepth);
        WriteChanged(changed);
    }

    m_writing = false;
    refreshBtn->setEnabled(true);
    if (FinishIfClosed())
        return;
    if (timerWasActive)
        RestartRefreshTimer();
}

void CApparatureDialog::WriteChanged(const QStringList& changed)
{
    COidBaseModel* model = Model();
    ISNMP* snmp = m_kernel->GetSNMP();
    auto* progress = new QProgressDialog(tr("Выполняется запись "), tr("Прервать"), 0, int(changed.size()), this);
    progress->setWindowModality(Qt::WindowModal);
    progress->setWindowTitle(tr("Запись данных"));

    QStringList refused;
    for (const QString& oid : std::as_const(changed)) {
        m_write.result = -1;
        if (!snmp->StartAsyncWrite(m_device.Uid(), oid, m_device.Property(oid))) {
            refused.append(RefusalText(oid));
            continue;
        }
        const int result = WaitForResult(&m_write, progress);
        if (result == -1)
            GiveUp(&m_write);
        if (result == 0)
            model->SetChanged(oid, false);
        if (result == 1 || result == -1)
            break;
    }

    progress->setValue(int(changed.size()));
    oidTableView->viewport()->update();
    oidTableView->setFocus(Qt::ActiveWindowFocusReason);
    delete progress;
    if (!refused.isEmpty() && !m_closed) {
        // The values come from the device or the operator: plain text.
        QMessageBox box(QMessageBox::Warning, tr("Запись данных"), refused.join(QStringLiteral("\n\n")),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

QString CApparatureDialog::RefusalText(const QString& oid) const
{
    ISMIData* smi = m_kernel->GetSMIData();
    const QString name = smi ? smi->RenderName(oid, false) : oid;
    const QVariant value = m_device.Property(oid);
    // Text read as UTF-8 is written in UTF-8, which has every character: one that the
    // code page lacks is what stopped this value.
    if (value.typeId() == QMetaType::QString && !Text8Bit::CanEncode(value.toString())) {
        return tr("%1 не записано: значение хранится в кодировке CP1251, в которой нет символа «%2». Замените "
                  "или удалите этот символ и запишите снова.")
            .arg(name, FirstUnencodable(value.toString()));
    }
    return tr("%1 не записано: значение не подходит к типу переменной. Исправьте его и запишите снова.").arg(name);
}

QString CApparatureDialog::FirstUnencodable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!Text8Bit::CanEncode(character))
            return character;
        i += length - 1;
    }
    return {};
}

void CApparatureDialog::slotExport()
{
    if (!Model())
        return;
    const QString fileName =
        FileDialogFolder::GetSaveFileName(this, tr("Сохранить данные как..."), m_export.fileFilter);
    if (fileName.isEmpty())
        return;
    ExportToFile(fileName);
}

void CApparatureDialog::ExportToFile(const QString& fileName)
{
    COidBaseModel* model = Model();
    if (!model || m_exportJob->isRunning() || m_exportFile)
        return;
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QMessageBox::warning(this, tr("Экспорт данных"), tr("Ошибка: не удается открыть файл."), QMessageBox::Ok);
        return;
    }
    m_exportFile = std::move(file);
    exportBtn->setEnabled(false);
    m_exportJob->setFuture(QtConcurrent::run(&CApparatureDialog::BuildExport, m_kernel, m_device.Uid(), model->Oids(),
                                             exportComboBox->currentIndex(), m_title));
}

QByteArray CApparatureDialog::BuildExport(IKernel* kernel, quint64 uid, QStringList oids, int type, QString title)
{
    ISMIData* smi = kernel->GetSMIData();
    const QMap<QString, QVariant> values = DeviceRef(kernel, uid).Properties();
    QList<CApparatureExport::Row> rows;
    rows.reserve(oids.size());
    for (const QString& oid : std::as_const(oids)) {
        const QVariant value = values.value(oid);
        rows.append(
            {oid, smi ? smi->RenderName(oid, true) : oid, smi ? smi->GetEnumName(oid, value) : value.toString()});
    }
    return CApparatureExport::Content(type, title, rows);
}

void CApparatureDialog::FinishExport()
{
    const std::unique_ptr<QFile> file = std::move(m_exportFile);
    exportBtn->setEnabled(!m_refreshing);
    const QByteArray content = m_exportJob->result();
    const bool written = file->write(content) == content.size() && file->flush();
    file->close();
    if (m_closed)
        return;
    if (written && file->error() == QFileDevice::NoError)
        QMessageBox::information(this, tr("Экспорт данных"), tr("Данные сохранены успешно."), QMessageBox::Ok);
    else
        QMessageBox::warning(this, tr("Экспорт данных"), tr("Ошибка сохранения в файл."), QMessageBox::Ok);
}

void CApparatureDialog::slotReadNext(quint64, int) {}

void CApparatureDialog::slotReadNextComplete(quint64 ApparatUID, int Result)
{
    // One walk per device runs at a time, and a stopped one is not answered: the answer
    // while a walk of the dialog runs is its own.
    if (ApparatUID == m_device.Uid() && m_step == Step::Walk)
        OnWalkDone(Result);
}

void CApparatureDialog::OnReadIdentified(quint64 ApparatUID, quint64 RequestId, int Result)
{
    // Other parts of the program read the same device meanwhile: only the dialog's own GET
    // ends its wait.
    if (ApparatUID != m_device.Uid() || m_step != Step::Get || RequestId != m_getId)
        return;
    m_getId = 0;
    OnGetDone(Result);
}

void CApparatureDialog::slotWriteComplete(quint64 ApparatUID, int Result)
{
    if (ApparatUID == m_device.Uid())
        Answer(&m_write, Result);
}

void CApparatureDialog::slotTrap(quint64 ApparatUID, QString oid)
{
    if (ApparatUID != m_device.Uid() || !m_model)
        return;
    const QModelIndex index = m_tableModel ? static_cast<COidTableModel*>(m_model)->IndexOfOid(oid)
                                           : static_cast<COidVectorModel*>(m_model)->IndexOfOid(oid, 1);
    if (index.isValid())
        oidTableView->update(index);
}

void CApparatureDialog::slotExportType(int index)
{
    m_export = CApparatureExport::ForType(index);
}

void CApparatureDialog::OnCheckDevice()
{
    if (m_device.Exists())
        return;
    m_deviceGone = true;
    m_deviceWatch->stop();
    EndWait();
    close();
}

void CApparatureDialog::reject()
{
    // Escape takes the close button's way: QDialog's own reject only hides the dialog.
    setResult(QDialog::Rejected);
    close();
}

void CApparatureDialog::closeEvent(QCloseEvent* event)
{
    // A running refresh keeps the dialog open, unless its device is gone.
    if (!m_idle.loadAcquire() && !m_deviceGone) {
        event->ignore();
        return;
    }
    m_refreshTimer->stop();
    m_deviceWatch->stop();
    event->accept();
    m_closed = true;
    EndWait();
    OnCheckRead();
    // Deleting the dialog while a write's wait runs would pull the loop's frame away: the
    // write deletes it when it ends.
    if (m_busyDepth == 0)
        deleteLater();
}
