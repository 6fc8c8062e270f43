/*
 * Runs an update as a chain of asynchronous steps: log in, fetch Patches.ini, bound its total
 * size, receive the files one after another, then apply them. m_state names the step in progress,
 * and the Done() of each operation comes back to OnAsyncOperationDone(), which picks the handler
 * by that state. A handler either starts the next operation or sets Idle; on Idle, EndRun()
 * releases the connection and restores the button. A cancel takes the same path, as an operation
 * that ends early.
 */
#include "CUpdateDlg.h"

#include "COperation_EstablishConnection.h"
#include "COperation_GetFile.h"
#include "DownloadFile.h"
#include "ParseReleaseList.h"
#include "PlainMessageBox.h"
#include "ProgramFolder.h"
#include "QuaxelBuildConfig.h"
#include "RemoveContextHelpButton.h"
#include "SecretStore.h"
#include "UpdateApplication.h"
#include "UpdateFileCheck.h"
#include "UpdateServerAccount.h"
#include "UpdateSizeLimit.h"
#include "UpdatesLogging.h"

#include <QDir>
#include <QMessageBox>

#include <limits>
#include <new>
#include <utility>

namespace {

int ProgressUnits(qint64 bytes)
{
    // QProgressBar counts in int, so 3000000000 bytes are shown as 2147483647 and a negative count
    // as 0, instead of wrapping.
    return int(qBound(qint64(0), bytes, qint64(std::numeric_limits<int>::max())));
}

} // namespace

// m_listTarget stays bound to m_buffer for the dialog's whole life; a new run only empties and
// reopens it.
CUpdateDlg::CUpdateDlg(const QByteArray& publicKey, std::unique_ptr<SuspendedProcess>* script, QWidget* parent)
    : QDialog(parent)
    , m_publicKey(publicKey)
    , m_script(script)
    , m_listTarget(&m_buffer)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    connect(m_Button_StartStop, &QPushButton::clicked, this, &CUpdateDlg::OnStartStop);
    m_ProgressBar_Total->reset();
    ShowProgress(false);
    SetStatus(tr("Текущая версия: %1").arg(QStringLiteral(QUAXEL_VERSION)));
}

CUpdateDlg::~CUpdateDlg()
{
    // The operations and the connection are children; the connection goes first so that
    // no transfer writes into a target being destroyed.
    delete m_ftp;
}

void CUpdateDlg::SetStatus(const QString& text)
{
    // The first status after a cancel is usually the error of the interrupted step. It is replaced
    // by the cancel text, and the flag is used up so that later texts appear as given.
    if (m_cancelled) {
        m_cancelled = false;
        ShowStatus(tr("Операция отменена пользователем."));
        return;
    }
    ShowStatus(text);
}

void CUpdateDlg::ShowStatus(const QString& text)
{
    m_StatusBar->setText(text);
    // A window never grows by itself for a label that wraps to more lines: a long status
    // would be cut.
    const int needed = layout()->totalHeightForWidth(width());
    // The window only grows here; a shorter text later leaves the height as it is.
    if (needed > height())
        resize(width(), needed);
}

void CUpdateDlg::ShowProgress(bool shown)
{
    m_ProgressBar_Total->setVisible(shown);
    // The bar takes the room beside the button while it is shown.
    if (shown)
        m_Spacer_Progress->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    else
        m_Spacer_Progress->changeSize(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A spacer already placed in a layout changes its size only after the layout is invalidated.
    horizontalLayout->invalidate();
}

void CUpdateDlg::OnStartStop()
{
    if (m_state != Idle) {
        // While a run is active the same button means stop. It stays disabled until EndRun(), so
        // one click asks for one cancel.
        m_Button_StartStop->setEnabled(false);
        // Set before the signal: Done() can arrive inside the emit, and the handler's SetStatus()
        // must already see the flag.
        m_cancelled = true;
        emit CancelAsyncOperation();
        return;
    }
    if (m_publicKey.isEmpty()) {
        SetStatus(tr("Обновление невозможно: в этой сборке программы нет ключа проверки обновлений. Попросите у "
                     "разработчика программы выпускную сборку с ключом проверки обновлений."));
        return;
    }
    // A flag left from an earlier run would turn the first status of this one into the cancel
    // text.
    m_cancelled = false;
    m_list.clear();
    m_buffer.clear();

    SecretStore secrets;
    const UpdateServerAccount account = UpdateServerAccount::Load(&secrets);
    const QString notice = secrets.TakeFallbackNotice();
    if (!notice.isEmpty())
        PlainMessageBox::Show(this, QMessageBox::Information, tr("Хранилище секретов"), notice);

    auto* operation = new (std::nothrow) COperation_EstablishConnection(this);
    if (!operation) {
        SetStatus(tr("Недостаточно памяти"));
        return;
    }
    connect(operation, &COperation_EstablishConnection::Done, this, &CUpdateDlg::OnAsyncOperationDone);
    connect(this, &CUpdateDlg::CancelAsyncOperation, operation, &COperation_EstablishConnection::Cancel);
    // The pointer and the state must both be in place before Start(), because OnConnected() is
    // chosen by the state and takes the operation from the pointer.
    m_connecting = operation;
    m_state = Connecting;
    SetStatus(tr("Установка соединения с сервером..."));
    // Set before the start, which may already end the run.
    m_Button_StartStop->setText(tr("Стоп"));
    operation->Start(account.host, account.port, account.user, account.password, account.allowClearPassword);
}

void CUpdateDlg::done(int r)
{
    // Escape and the close box arrive as result 0 and only cancel an active run; the user closes
    // again once it is Idle. A nonzero result closes the dialog at once.
    if (r != 0 || m_state == Idle) {
        QDialog::done(r);
        return;
    }
    OnStartStop();
}

bool CUpdateDlg::StartGetFile(const QString& name, int nextState, bool followProgress, qint64 maxBytes,
                              QIODevice* target)
{
    // On false nothing has been started and m_state is unchanged; the caller reports the failure
    // and sets Idle.
    auto* operation = new (std::nothrow) COperation_GetFile(m_ftp, target, this);
    if (!operation)
        return false;
    m_state = nextState;
    connect(operation, &COperation_GetFile::Done, this, &CUpdateDlg::OnAsyncOperationDone);
    connect(this, &CUpdateDlg::CancelAsyncOperation, operation, &COperation_GetFile::Cancel);
    // One connection serves all files of a run. Without UniqueConnection the third file would call
    // OnProgress() three times for each report.
    if (followProgress)
        connect(m_ftp, &FtpConnection::dataTransferProgress, this, &CUpdateDlg::OnProgress, Qt::UniqueConnection);
    m_getting = operation;
    SetStatus(tr("Загрузка файла \"%1\"...").arg(name));
    // cleanPath() resolves the parent step of a release: "../Windows_exe/a.exe" becomes
    // "Quaxel/Windows_exe/a.exe", while "Patches.ini" becomes "Quaxel/Windows/Patches.ini".
    operation->Start(QDir::cleanPath(QStringLiteral("Quaxel/Windows/") + name), maxBytes);
    return true;
}

void CUpdateDlg::OnAsyncOperationDone()
{
    // Idle follows a failure as well as the last file, so this flag tells the two apart.
    bool apply = false;
    switch (m_state) {
    case Connecting:
        OnConnected();
        break;
    case ReceivingList:
        OnReleaseList();
        break;
    case ReceivingFiles:
        apply = OnFileReceived();
        break;
    default:
        break;
    }
    // Any other state means that the handler has started the next operation, whose Done() will
    // come here again.
    if (m_state != Idle)
        return;
    // The connection and an unfinished download are released before the update is applied.
    EndRun();
    if (apply) {
        SetStatus(tr("Загрузка файлов завершена."));
        ApplyUpdate();
    }
}

void CUpdateDlg::OnConnected()
{
    COperation_EstablishConnection* operation = std::exchange(m_connecting, nullptr);
    m_ftp = operation->TakeConnection();
    const QString error = operation->ErrorText();
    // This runs inside the operation's own Done() signal, so it cannot be deleted directly; the
    // same holds for the file operations below.
    operation->deleteLater();
    if (!m_ftp) {
        SetStatus(error);
        m_state = Idle;
        return;
    }
    // The dialog owns the connection from here, so it does not depend on the operation that made
    // it.
    m_ftp->setParent(this);
    m_ftp->SetSpeedLimits(m_speedLimits);
    SetStatus(tr("Соединение с сервером установлено."));
    // Nothing closes the buffer when a run ends, so the next run closes it here before emptying it
    // and writing from the start.
    m_listTarget.close();
    m_buffer.clear();
    m_listTarget.open(QIODevice::WriteOnly);
    if (!StartGetFile(QStringLiteral("Patches.ini"), ReceivingList, false, ReleaseListLimit, &m_listTarget)) {
        SetStatus(tr("Нет связи с сервером."));
        m_state = Idle;
    }
}

void CUpdateDlg::OnReleaseList()
{
    COperation_GetFile* operation = std::exchange(m_getting, nullptr);
    const bool ok = operation->IsOk();
    operation->deleteLater();
    if (!ok) {
        SetStatus(tr("Не удается получить список файлов"));
        m_state = Idle;
        return;
    }
    SetStatus(tr("Список файлов получен с сервера."));
    if (!ParseReleaseList(m_buffer, DownloadFolder(), QStringLiteral(QUAXEL_VERSION), &m_list)) {
        // The box runs its own event loop. The run still counts as active meanwhile, because
        // m_state turns Idle only after the box is closed.
        QMessageBox::critical(this, tr("Обновление"), tr("Неверный формат списка релизов на сервере."));
        m_state = Idle;
        return;
    }
    if (m_list.isEmpty()) {
        const QString text = tr("Для программы нет обновлений.");
        QMessageBox::information(this, tr("Обновление"), text);
        SetStatus(text);
        m_state = Idle;
        return;
    }
    m_total = 0;
    // Summed in 64 bits: two entries of 1500000000 bytes together already exceed an int.
    for (const FileEntry& entry : std::as_const(m_list))
        m_total += entry.size;
    // Each file is received up to its listed size, so the listed sizes must stay within
    // the program's own bound.
    const qint64 limit = UpdateSizeLimit::Load();
    // A total equal to the limit is still accepted.
    if (m_total > limit) {
        qCWarning(lcUpdates, "Update of %lld bytes refused: more than %lld", m_total, limit);
        const QString text = tr("Обновление на сервере (%1 байт) больше допустимого размера (%2 байт), загрузка не "
                                "начата. Сообщите об этом администратору сервера обновлений; допустимый размер "
                                "задает ключ %3 в настройках программы.")
                                 .arg(m_total)
                                 .arg(limit)
                                 .arg(QLatin1String(UpdateSizeLimit::Key));
        PlainMessageBox::Show(this, QMessageBox::Critical, tr("Обновление"), text);
        SetStatus(text);
        m_state = Idle;
        return;
    }
    m_state = ReceivingFiles;
    m_index = 0;
    ShowProgress(true);
    m_ProgressBar_Total->setRange(0, ProgressUnits(m_total));
    m_ProgressBar_Total->setValue(0);
    // The result can be ignored: on failure the state is already Idle, and OnAsyncOperationDone()
    // then ends the run.
    StartNextFile();
}

bool CUpdateDlg::StartNextFile()
{
    // m_index must name an entry. OnReleaseList() gets here only with a filled list,
    // OnFileReceived() only before its end.
    const FileEntry& entry = m_list.at(m_index);
    m_download = std::make_unique<DownloadFile>(DownloadFolder(), entry.name);
    if (!m_download->open(QIODevice::WriteOnly)) {
        SetStatus(tr("Не удается сохранить загруженный файл \"%1\"").arg(entry.name));
        m_state = Idle;
        return false;
    }
    // The listed size is the transfer's limit, so a longer file fails while it arrives and not
    // only at the check.
    if (StartGetFile(entry.name, ReceivingFiles, true, entry.size, m_download.get()))
        return true;
    SetStatus(tr("Не удается начать загрузку файла \"%1\"").arg(entry.name));
    m_state = Idle;
    return false;
}

bool CUpdateDlg::OnFileReceived()
{
    COperation_GetFile* operation = std::exchange(m_getting, nullptr);
    const bool ok = operation->IsOk();
    operation->deleteLater();
    const QString name = m_list.at(m_index).name;
    if (!ok) {
        // The failure is still readable, because FtpConnection keeps it until its next command.
        // After a cancel it is None and the general text is chosen, which SetStatus() replaces.
        if (m_ftp && m_ftp->LastFailure() == FtpConnection::Failure::TooSlow)
            SetStatus(tr("Файл \"%1\" загружается слишком медленно, загрузка прервана. Повторите попытку позже "
                         "или проверьте связь с сервером.")
                          .arg(name));
        else
            SetStatus(tr("Не удается загрузить файл \"%1\"").arg(name));
        m_state = Idle;
        return false;
    }
    // Files kept earlier in this run stay in the download folder when a later one fails.
    if (!KeepCheckedFile(m_list.at(m_index))) {
        m_state = Idle;
        return false;
    }
    SetStatus(tr("Загружен файл \"%1\"").arg(name));
    ++m_index;
    // The index has already moved on: with two files it equals 2 after the second, and the run is
    // complete.
    if (m_index == m_list.size()) {
        SetStatus(tr("Загрузка файлов завершена."));
        m_state = Idle;
        return true;
    }
    StartNextFile();
    // False here means only that the list is not finished, whether or not the next file could
    // start.
    return false;
}

bool CUpdateDlg::KeepCheckedFile(const FileEntry& entry)
{
    // Taken into a local, so each return below destroys the download; unless Commit() succeeded,
    // its temporary file goes with it.
    const std::unique_ptr<DownloadFile> download = std::move(m_download);
    const UpdateFileCheck::Result check =
        UpdateFileCheck::Check(download->Received(), download->Sha256(), entry, m_publicKey);
    if (check != UpdateFileCheck::Result::Good) {
        const QString fileName = entry.name.mid(entry.name.lastIndexOf(QLatin1Char('/')) + 1);
        const QString reason = UpdateFileCheck::FailureText(check, fileName);
        qCWarning(lcUpdates, "Downloaded file %s refused: %s", qPrintable(entry.name), qPrintable(reason));
        SetStatus(tr("Файл \"%1\" не прошел проверку и удален.").arg(entry.name));
        PlainMessageBox::Show(this, QMessageBox::Critical, tr("Обновление"), reason);
        return false;
    }
    if (!download->Commit()) {
        SetStatus(tr("Не удается сохранить загруженный файл \"%1\"").arg(entry.name));
        return false;
    }
    return true;
}

void CUpdateDlg::OnProgress(qint64 bytesRead, qint64)
{
    // Adds the listed sizes of the finished files to the bytes of the current one. With sizes 100
    // and 300, 50 bytes into the second file show as 150 of 400.
    qint64 before = 0;
    for (int i = 0; i < m_index && i < m_list.size(); ++i)
        before += m_list.at(i).size;
    m_ProgressBar_Total->setMaximum(ProgressUnits(m_total));
    m_ProgressBar_Total->setValue(ProgressUnits(bytesRead + before));
}

void CUpdateDlg::EndRun()
{
    if (m_ftp) {
        // Abort() ends the transfer at once. The object itself is deleted later, since this may
        // run inside its commandFinished signal.
        m_ftp->Abort();
        m_ftp->deleteLater();
        m_ftp = nullptr;
    }
    // Only now no transfer writes into it any more; uncommitted, it leaves nothing behind.
    m_download.reset();
    m_Button_StartStop->setText(tr("Старт"));
    m_Button_StartStop->setEnabled(true);
    m_ProgressBar_Total->reset();
    ShowProgress(false);
}

void CUpdateDlg::ApplyUpdate()
{
    // m_list still holds the entries after EndRun(); only the next start clears it.
    UpdateApplication application(this, m_publicKey, m_script);
    application.ApplyUpdate(ProgramFolder::Path(), m_list, m_Check_StartAppAfterUpdate->isChecked());
}

QString CUpdateDlg::DownloadFolder() const
{
    // This folder must exist before a download starts, because DownloadFile::open() refuses a
    // missing one.
    return ProgramFolder::FilePath(QStringLiteral("Updates/Download"));
}
