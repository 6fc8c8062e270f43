/*
 * Shows a device as a live picture: it finds the definition file for the device, parses it into a
 * document, and then polls, repaints and flashes the selection by three timers. SetDevice resets
 * the view and replaces the document; FindDefinitionFile reads values synchronously and ends in
 * actionOpenPlugin, which loads the file and starts the timers. Boxes, dialogs and waits run event
 * loops in which the view may be reset, so code that continues after one compares m_generation
 * with the number it noted before. Read results go to the search or to the document, depending on
 * m_searchFlag.
 */
#include "SNMPcWindow.h"

#include "AboutKorvidDialog.h"
#include "CChassisGraphicsItem.h"
#include "CHubDef.h"
#include "CMenuAction.h"
#include "CViewDocument.h"
#include "CViewElement.h"
#include "CViewVariable.h"
#include "CaseBlindPath.h"
#include "DefinitionParser.h"
#include "HubnamesMatch.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISNMP.h"
#include "ISNMPcHubnames.h"
#include "ItemParams.h"
#include "PlainMessageBox.h"
#include "Popup.h"
#include "UserRole.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QMutexLocker>
#include <QPainter>
#include <QPen>
#include <QScopeGuard>
#include <QTimer>

#include <climits>

namespace {

const QString SysObjectIdName = QStringLiteral("RFC1213-MIB|sysObjectID.0");
const QString DefaultDefinitionFile = QStringLiteral("default.bit");
constexpr int ReadWaitMs = 5000;
constexpr int FlashIntervalMs = 400;
constexpr int ViewMargin = 35;

} // namespace

SNMPcWindow::SNMPcWindow(IKernel* kernel, QWidget* parent)
    : QMainWindow(parent)
    , m_kernel(kernel)
{
    setupUi(this);
    // No maximise button; the other title-bar buttons stay.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    CentreOnParent();

    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("pollTimer"));
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    m_flashTimer = new QTimer(this);
    m_flashTimer->setObjectName(QStringLiteral("flashTimer"));

    connect(actionClose, SIGNAL(triggered()), this, SLOT(slotClose()));
    connect(actionAbout, SIGNAL(triggered()), this, SLOT(slotAbout()));
    connect(actionOpenSNMPcPlugin, SIGNAL(triggered()), this, SLOT(actionOpenPlugin()));
    connect(m_pollTimer, SIGNAL(timeout()), this, SLOT(slotSnmpPoll()));
    connect(m_refreshTimer, SIGNAL(timeout()), this, SLOT(slotRefresh()));
    connect(m_flashTimer, SIGNAL(timeout()), this, SLOT(slotSelectionFlash()));
    // Connected once, here: the connections outlast each document, and the slots forward to
    // whichever document is current.
    if (ISNMP* snmp = m_kernel->GetSNMP()) {
        connect(snmp, SIGNAL(AsyncReadDone(quint64, int)), this, SLOT(slotReadComplete(quint64, int)));
        connect(snmp, SIGNAL(AsyncWriteDone(quint64, int)), this, SLOT(slotWriteComplete(quint64, int)));
        connect(snmp, SIGNAL(Trap(quint64, QString)), this, SLOT(slotTrap(quint64, QString)));
    }

    m_scene = new QGraphicsScene;
    graphicsView->setScene(m_scene);
    // An empty document exists from the start, and SetDevice puts a new one in place of the old,
    // so m_document can be used without a null test.
    m_document = new CViewDocument(this);
    DefinitionParser::SetCurrentDocument(m_document);
    listWidget->hide();
}

SNMPcWindow::~SNMPcWindow()
{
    // The items leave the scene and are deleted before it, since a scene deletes the items it
    // still holds. The variable goes before the document it points to.
    RemoveSelectionItem();
    if (m_chassisItem)
        m_scene->removeItem(m_chassisItem);
    delete m_chassisItem;
    delete m_scene;
    delete m_syncVariable;
    delete m_document;
}

// Puts the window back to its empty state for the given device, 0 meaning none. It starts no
// search and no timer; loading a file does that.
void SNMPcWindow::SetDevice(quint64 uid)
{
    // Raised before anything is torn down: whoever noted the old number must no longer touch the
    // document, its commands or the synchronous variable.
    ++m_generation;
    m_deviceUID = uid;
    m_pollTimer->stop();
    m_refreshTimer->stop();
    m_flashTimer->stop();

    RemoveSelectionItem();
    if (m_chassisItem) {
        m_scene->removeItem(m_chassisItem);
        delete m_chassisItem;
        m_chassisItem = nullptr;
    }
    m_scene->setSceneRect(QRectF());
    graphicsView->setFixedSize(0, 0);
    resize(200, 200);
    listWidget->hide();

    // These lists point to actions of the menus discarded below, so they are emptied together with
    // the menu bar.
    m_switchedMenuActions.clear();
    m_fixedMenuActions.clear();
    menubar->clear();
    if (m_kernel->GetUserRole() >= UserRoleRoot)
        menubar->addMenu(fileMenu);
    menubar->addMenu(aboutMenu);
    // Must precede the deletion of the document, which is asked for its menus here.
    DiscardMenus();

    // The synchronous variable belongs to the document that goes; a read waiting for it ends.
    if (m_syncWait)
        m_syncWait->quit();
    delete m_syncVariable;
    m_syncVariable = nullptr;
    delete m_document;
    m_document = new CViewDocument(this);
    DefinitionParser::SetCurrentDocument(m_document);
    m_documentUsed = false;
}

void SNMPcWindow::DiscardMenus()
{
    // Deleted later: a command of one of these menus may be what reset the view.
    for (QMenu* menu : m_document->BuiltMenus()) {
        const QList<CMenuAction*> actions = menu->findChildren<CMenuAction*>();
        // The entries die with the document at once, while the menus wait for the event loop;
        // until then their actions must not refer to an entry. findChildren also reaches the
        // actions in submenus.
        for (CMenuAction* action : actions)
            action->SetEntry(nullptr);
        menu->deleteLater();
    }
}

void SNMPcWindow::RemoveSelectionItem()
{
    if (!m_selectionItem)
        return;
    m_scene->removeItem(m_selectionItem);
    delete m_selectionItem;
    m_selectionItem = nullptr;
}

// Reads sysObjectID, matches it against the hub-names rows and opens the file found. The result
// tells whether the view is still the same, not whether a file was loaded: a failure that was
// reported to the operator still returns true.
bool SNMPcWindow::FindDefinitionFile()
{
    m_searching = true;
    const auto searchEnd = qScopeGuard([this] { m_searching = false; });
    const quint64 generation = m_generation;
    WaitCursor cursor;
    // Sends read results to the synchronous variable instead of the document, until
    // actionOpenPlugin clears it.
    m_searchFlag = true;

    const auto failed = [&](const QString& text) {
        // A view that was closed or reset during the read gets no message. The same test follows
        // the box, which runs an event loop of its own.
        if (!IsCurrent(generation))
            return false;
        cursor.Restore();
        PlainMessageBox::Show(this, QMessageBox::Critical, tr("Ошибка поиска bit-файла"), text);
        return IsCurrent(generation);
    };
    HubnamesMatch::Value sysObjectId;
    if (!ReadValue(SysObjectIdName, &sysObjectId))
        return failed(tr("Невозможно найти bit-файл"));
    const HubnamesMatch::Outcome outcome = HubnamesMatch::FindDefinitionFile(
        HubnameRows(), sysObjectId,
        [this](const QString& reference, HubnamesMatch::Value* value) { return ReadValue(reference, value); });
    if (outcome.readFailed)
        return failed(tr("Невозможно найти bit-файл ") + outcome.unread);
    delete m_syncVariable;
    m_syncVariable = nullptr;
    cursor.Restore();
    // When no row names a definition file, the default one is opened.
    actionOpenPlugin(DefinitionPath(outcome.file.isEmpty() ? DefaultDefinitionFile : outcome.file));
    return IsCurrent(generation);
}

QList<HubnameEntry> SNMPcWindow::HubnameRows() const
{
    QList<HubnameEntry> rows;
    ISNMPcHubnames* table = m_kernel->GetSNMPcHubnames();
    // Without a table the list is empty, no row matches and the search falls back to the default
    // file.
    const int count = table ? table->GetCount() : 0;
    for (int row = 0; row < count; ++row)
        rows.append(HubnameEntry{table->GetId(row), table->GetBitFile(row)});
    return rows;
}

bool SNMPcWindow::ReadValue(const QString& reference, HubnamesMatch::Value* value)
{
    if (!ReadNow(reference))
        return false;
    // ReadNow returned true, so the variable exists and the device holds a value for its OID.
    // Without the MIB database the name is the number itself.
    value->number = DeviceProperty(m_syncVariable->Oid()).toString();
    ISMIData* mib = m_kernel->GetSMIData();
    value->name = mib ? mib->RenderName(value->number, false) : value->number;
    return true;
}

// Makes an asynchronous read look synchronous. A value the device already holds is accepted
// without a request; otherwise a local event loop runs until slotReadComplete, a reset or the
// deadline ends it.
bool SNMPcWindow::ReadNow(const QString& reference)
{
    delete m_syncVariable;
    m_syncVariable = new CViewVariable(m_document, reference);
    const QString oid = m_syncVariable->Oid();
    if (!DeviceProperty(oid).isNull())
        return true;
    const quint64 generation = m_generation;
    // -1 stands for "no answer yet". It is set before the request, so that an answer delivered
    // during the call is kept and the wait is skipped.
    m_syncResult.store(-1);
    // A refused read gets no answer to wait for.
    ISNMP* snmp = m_kernel->GetSNMP();
    if (!snmp || !snmp->StartAsyncRead(m_deviceUID, oid, 0, true))
        return false;
    // The answer, a reset of the view (a close) or the deadline ends the wait.
    if (m_syncResult.load() == -1) {
        QEventLoop wait;
        // Bound to the local loop, so a deadline that is still pending disappears with it.
        QTimer::singleShot(ReadWaitMs, &wait, &QEventLoop::quit);
        m_syncWait = &wait;
        wait.exec();
        m_syncWait = nullptr;
    }
    // A close, or a device that left the map, ends the search.
    if (generation != m_generation || !CheckDevice())
        return false;
    // Only reached when the view was not reset: SetDevice deletes the variable and leaves a null
    // pointer.
    if (m_syncVariable->IsFailed())
        return false;
    // After a deadline without an answer nothing is marked as failed; the missing value is what
    // makes the read fail.
    return !DeviceProperty(oid).isNull();
}

QString SNMPcWindow::DefinitionPath(const QString& file) const
{
    ISNMPcHubnames* table = m_kernel->GetSNMPcHubnames();
    const QString folder = table ? table->GetFolder() : QString();
    const QString written = folder + u'/' + file;
    if (QFileInfo::exists(written))
        return written;
    const QString found = CaseBlindPath::Find(folder, file);
    // When nothing is found the path as written is returned, so that the message about the failed
    // opening can name it.
    return found.isEmpty() ? written : found;
}

// Loads a definition file and brings the view to life; an empty path asks the operator for one.
// Each failure reports itself and returns before the timers start.
void SNMPcWindow::actionOpenPlugin(QString filepath)
{
    m_searchFlag = false;
    QString path = filepath;
    if (path.isEmpty()) {
        const quint64 generation = m_generation;
        path = QFileDialog::getOpenFileName(this, tr("Открыть файл SNMPc-плагина"), QString(),
                                            tr("SNMPc-плагины (*.bit);;Все файлы (*.*)"));
        if (path.isEmpty() || !IsCurrent(generation))
            return;
    }
    // Opening expects the state of a reset: over a loaded file, or a failed parse, the view
    // is reset for the same device first.
    if (m_documentUsed)
        SetDevice(m_deviceUID);
    // Set after the reset above, which replaces the document.
    m_document->SetDefinitionFolder(QFileInfo(path).absolutePath() + u'/');

    WaitCursor cursor;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        cursor.Restore();
        const QFileInfo info(path);
        const QString reason = info.exists() ? tr("нет прав на чтение файла") : tr("файла нет в этой папке");
        PlainMessageBox::Show(this, QMessageBox::Critical, tr("Ошибка bit-файла"),
                              tr("Не удается открыть bit-файл \"%1\" в папке %2: %3.\nПапку bit-файлов можно выбрать в "
                                 "диалоге \"Настройки совместимости с SNMPc...\".")
                                  .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), reason));
        return;
    }
    // Set before the parse, because a failed one also leaves its objects in the document; the next
    // opening then resets first. A file that could not be opened leaves the document unused.
    m_documentUsed = true;
    const int result = DefinitionParser::Parse(m_document, &file);
    file.close();
    if (result != 0) {
        cursor.Restore();
        PlainMessageBox::Show(this, QMessageBox::Critical, tr("Ошибка bit-файла"), DefinitionParser::ErrorText());
        return;
    }
    if (!m_document->FinishLoad()) {
        cursor.Restore();
        PlainMessageBox::Show(this, QMessageBox::Critical, tr("Ошибка bit-файла"),
                              tr("Файл размещает больше %1 элементов и не может быть показан. Уменьшите число "
                                 "позиций в его группах.")
                                  .arg(CViewDocument::MaxLayoutSteps));
        return;
    }

    InstallMenus();
    m_chassisItem = new CChassisGraphicsItem(m_document->Hub().ChassisPicture(), m_document);
    m_scene->addItem(m_chassisItem);
    m_chassisItem->setPos(0, 0);
    if (m_document->AppInfo().debugMode != 0)
        listWidget->show();
    const QRectF bounds = m_chassisItem->boundingRect();
    m_scene->setSceneRect(bounds);
    // The fixed size exceeds the picture by the margin: bounds of 600 x 400 give a view of 635 x
    // 435.
    graphicsView->setFixedSize(bounds.size().toSize() + QSize(ViewMargin, ViewMargin));
    resize(200, 200);
    show();
    raise();
    activateWindow();
    CentreOnParent();

    // Single shot: slotSnmpPoll starts it again after its step, so the interval is counted from
    // the end of a step.
    m_pollTimer->setSingleShot(true);
    m_document->PollStep();
    m_pollTimer->start(PollIntervalMs());
    m_refreshTimer->setSingleShot(true);
    // Paints at once, without waiting for the first interval, and starts the refresh timer itself.
    slotRefresh();
    m_flashTimer->start(FlashIntervalMs);
}

void SNMPcWindow::actionOpenPlugin()
{
    actionOpenPlugin(QString());
}

void SNMPcWindow::InstallMenus()
{
    const QMap<QString, QList<QMenu*>>& menus = m_document->Menus();
    // With menus A, B and C and the hub naming B, X and B, the menu B is added once and stays
    // visible, X is skipped, and A and C are added hidden for ShowSwitchedMenus. Removing a
    // caption as it is used is what prevents a second B.
    QStringList remaining = menus.keys();
    for (const QString& caption : m_document->Hub().MenuNames()) {
        if (!remaining.removeOne(caption))
            continue;
        for (QMenu* menu : menus.value(caption))
            m_fixedMenuActions.append(menubar->addMenu(menu));
    }
    for (const QString& caption : std::as_const(remaining)) {
        QList<QAction*>& actions = m_switchedMenuActions[caption];
        for (QMenu* menu : menus.value(caption)) {
            QAction* action = menubar->addMenu(menu);
            action->setVisible(false);
            actions.append(action);
        }
    }
}

void SNMPcWindow::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

void SNMPcWindow::ShowSwitchedMenus(const QStringList& captions)
{
    // Captions left out of the list are hidden again. The fixed menus are not in this map and keep
    // their state.
    for (auto it = m_switchedMenuActions.cbegin(); it != m_switchedMenuActions.cend(); ++it) {
        const bool visible = captions.contains(it.key());
        for (QAction* action : it.value())
            action->setVisible(visible);
    }
}

// Asks whether to give up on a silent device, with polling halted meanwhile. An exclusive call
// returns at once while another exclusive question is open.
void SNMPcWindow::AskStopPolling(bool exclusive)
{
    if (exclusive) {
        if (m_questionOpen)
            return;
        m_questionOpen = true;
    }
    const quint64 generation = m_generation;
    m_pollTimer->stop();
    const QMessageBox::StandardButton answer =
        PlainMessageBox::Show(this, QMessageBox::Question, tr("Устройство не отвечает"),
                              tr("Опрашиваемое устройство не отвечает. Желаете прервать работу?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (exclusive)
        m_questionOpen = false;
    // The view may have been closed or replaced while the question was open.
    if (generation != m_generation)
        return;
    if (answer == QMessageBox::Yes) {
        // Not from inside the document's own call that asked.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                // Compared again, since the view may be reset between the queuing and this call.
                if (generation == m_generation)
                    close();
            },
            Qt::QueuedConnection);
        return;
    }
    // On "No" polling resumes after one full interval.
    m_pollTimer->start(PollIntervalMs());
}

void SNMPcWindow::ExecuteLater(Popup* command)
{
    // Not inside the chassis item's event: the command's boxes and dialogs run event loops
    // in which the view, and the item, may go.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, command] {
            // Tested before the command is touched: it belongs to the document, which a reset
            // deletes.
            if (IsCurrent(generation))
                command->Execute();
        },
        Qt::QueuedConnection);
}

// True while no reset has happened since the number was noted and the device still exists. A view
// without a device, as for a file opened by hand, passes too. Unlike CheckDevice, it does not
// close the window.
bool SNMPcWindow::IsCurrent(quint64 generation)
{
    return generation == m_generation && (m_deviceUID == 0 || DeviceExists());
}

bool SNMPcWindow::DeviceExists() const
{
    IItemsContainer* items = m_kernel->GetItemsContainer();
    ItemParams params;
    return items && items->GetItemParamsByUID(m_deviceUID, &params);
}

// Closes the window when its device is gone. The close resets the view and replaces the document,
// so a caller must stop at once on false.
bool SNMPcWindow::CheckDevice()
{
    if (m_deviceUID == 0 || DeviceExists())
        return true;
    close();
    return false;
}

QVariant SNMPcWindow::DeviceProperty(const QString& oid) const
{
    return m_document->DeviceProperty(oid);
}

void SNMPcWindow::slotClose()
{
    close();
}

void SNMPcWindow::slotSnmpPoll()
{
    if (!CheckDevice())
        return;
    m_document->PollStep();
    m_pollTimer->start(PollIntervalMs());
}

void SNMPcWindow::slotRefresh()
{
    if (!m_chassisItem || !CheckDevice())
        return;
    // A copy: painting detaches it, so the hub's own picture stays free of the elements drawn
    // below.
    QPixmap picture = m_document->Hub().ChassisPicture();
    if (picture.isNull())
        return;
    {
        QMutexLocker lock(&m_document->PaintLock());
        // Paint places the mouse commands anew, so those of the last repaint must go first or they
        // would pile up.
        m_document->ClearPlacedMouseCommands();
        QPainter painter(&picture);
        m_document->Hub().Paint(0, 0, &painter, 0, 0);
    }
    // The block above ends the painter and releases the lock before the picture is handed over.
    m_chassisItem->setPixmap(picture);
    m_refreshTimer->start(RefreshIntervalMs());
}

void SNMPcWindow::slotSelectionFlash()
{
    const CViewElement* element = m_document->SelectedElement();
    // An outline that is already shown is removed, and the next tick draws it again: 400 ms on,
    // 400 ms off. Losing the selection also removes it.
    if (!element || m_selectionItem) {
        RemoveSelectionItem();
        return;
    }
    m_selectionItem = m_scene->addRect(QRectF(element->rect.adjusted(-1, -1, 1, 1)),
                                       QPen(Qt::black, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin), Qt::NoBrush);
    m_selectionItem->setZValue(10);
}

// During a search the result goes to the synchronous variable and wakes ReadNow; otherwise the
// document gets it. Results for other devices, or with no variable waiting, are dropped in a
// search.
void SNMPcWindow::slotReadComplete(quint64 ApparatUID, int Result)
{
    if (!m_searchFlag) {
        m_document->OnReadDone(ApparatUID, Result);
        return;
    }
    if (m_deviceUID == 0 || !m_syncVariable || ApparatUID != m_deviceUID)
        return;
    if (Result != 0) {
        m_syncVariable->SetFailed();
    } else {
        const QVariant value = DeviceProperty(m_syncVariable->Oid());
        if (!value.isNull())
            m_syncVariable->SetValue(value);
    }
    // Stored before the loop is told to quit; with no loop running yet, the stored value alone
    // tells ReadNow not to wait.
    m_syncResult.store(Result);
    if (m_syncWait)
        m_syncWait->quit();
}

void SNMPcWindow::slotWriteComplete(quint64 ApparatUID, int Result)
{
    m_document->OnWriteDone(ApparatUID, Result);
}

void SNMPcWindow::slotTrap(quint64 ApparatUID, QString oid)
{
    m_document->OnTrap(ApparatUID, oid);
}

void SNMPcWindow::slotAbout()
{
    const QStringList& about = m_document->AppInfo().about;
    // value() gives an empty text for an entry the list does not have.
    AboutKorvidDialog dialog(this, about.value(0), about.value(1), about.value(2));
    dialog.exec();
}

void SNMPcWindow::closeEvent(QCloseEvent* event)
{
    // Closing stops the timers and discards the loaded document; a search in progress sees the new
    // generation and gives up.
    SetDevice(0);
    event->accept();
}

void SNMPcWindow::CentreOnParent()
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return;
    // A 200 x 200 window over a 1000 x 800 parent is moved 400 right and 300 down from the
    // parent's corner.
    move(parent->mapToGlobal(QPoint(0, 0))
         + QPoint((parent->width() - width()) / 2, (parent->height() - height()) / 2));
}

int SNMPcWindow::PollIntervalMs() const
{
    // 4 polls per second give 250 ms. The rate must not be 0, as it is the divisor.
    return 1000 / m_document->Hub().PollsPerSecond();
}

int SNMPcWindow::RefreshIntervalMs() const
{
    // Multiplied in 64 bits and capped: 2147484 seconds would be 2147484000 ms, more than an int
    // holds, and become INT_MAX.
    return int(qMin(qint64(m_document->Hub().RefreshInterval()) * 1000, qint64(INT_MAX)));
}
