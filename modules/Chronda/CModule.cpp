/*
 * Takes log events from whatever thread raises them, hands them to one model, and shows that model
 * through two table pages with a shared set of menu commands. An event from another thread waits
 * in m_posted until DeliverPosted emits it; one raised on this object's own thread first drains
 * that queue, then is emitted and applied. CreatePages has to run before events have a model to
 * reach, and the destructor takes the pages apart before the model they read. Commands go the
 * other way: the current page's selection is mapped to model rows and passed to the model.
 */
#include "CModule.h"

#include "CChrondaModel.h"
#include "CLogProxyModel.h"
#include "CLogSourceDelegate.h"
#include "CLogViewFitter.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISettings.h"
#include "PendingLogEvent.h"
#include "UiParams.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelection>
#include <QMenu>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>

// Atomic because threads that raise events read it while another may set or clear it.
std::atomic<CModule*> CModule::s_instance = nullptr;

namespace {

const char* const kShowActionName = "showAction";

} // namespace

CModule::CModule(IKernel* kernel)
    : m_kernel(kernel)
{
    connect(m_kernel, &IKernel::EventPrioritiesPropertiesChanged, this, &CModule::OnRenderParamsChanged);
}

CModule::~CModule()
{
    // The pointer is cleared only while it still names this object, so destroying an older module
    // leaves a newer one registered. A failed exchange writes the current value into its first
    // argument, hence the local copy.
    CModule* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
    // From here on HasModel answers false, so LogEvent returns before it allocates an event.
    m_hasModel = false;
    {
        // Events still queued were never emitted, so no slot has taken them over and they are
        // deleted here.
        QMutexLocker lock(&m_postedMutex);
        for (PendingLogEvent* event : m_posted)
            delete event;
        m_posted.clear();
    }
    // The order matters: the fitter goes before the view and proxy it points to, the view lets go
    // of its proxy before either is deleted, and the frame follows its child. When the tab widget
    // was destroyed earlier, the QPointers are null and deleting them does nothing.
    for (const LogTabEntry& page : std::as_const(m_pages)) {
        delete page.fitter;
        if (page.view) {
            page.view->setModel(nullptr);
            delete page.view;
        }
        delete page.frame;
        delete page.proxy;
    }
    // The rows go with the model; the devices' counters stay as they are.
    delete m_model;
    m_pages.clear();
}

CModule* CModule::Instance()
{
    return s_instance.load();
}

void CModule::SetInstance(CModule* module)
{
    s_instance = module;
}

void CModule::PostLogEvent(PendingLogEvent* event)
{
    if (QThread::currentThread() != thread()) {
        bool first = false;
        {
            QMutexLocker lock(&m_postedMutex);
            // Only the event that finds the queue empty schedules a delivery. If A, B and C arrive
            // before the GUI thread gets round to it, A schedules one call and that call hands on
            // all three.
            first = m_posted.empty();
            m_posted.push_back(event);
        }
        if (first)
            QMetaObject::invokeMethod(this, &CModule::DeliverPosted, Qt::QueuedConnection);
        return;
    }
    // Behind the events other threads posted before it.
    DeliverPosted();
    emit LogEventSignal(event);
    // On the model's thread the slot ran inside the emit and only queued the event.
    if (m_model)
        m_model->ApplyIfNoBacklog();
}

void CModule::DeliverPosted()
{
    std::vector<PendingLogEvent*> events;
    {
        QMutexLocker lock(&m_postedMutex);
        // Swapping leaves m_posted empty, so the next poster schedules a new call, and the emits
        // below run without the mutex while other threads go on posting. A scheduled call whose
        // events PostLogEvent has already delivered finds nothing and emits nothing.
        events.swap(m_posted);
    }
    for (PendingLogEvent* event : events)
        emit LogEventSignal(event);
}

void CModule::ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly)
{
    if (m_model)
        m_model->ConfirmAllOfApparat(apparatUID, pollEventsOnly);
}

void CModule::Shutdown()
{
    ISettings* settings = m_kernel->GetSettings();
    if (m_model && settings && settings->GetEventLogAutoSave())
        m_model->SaveAndClear();
}

void CModule::GetActions(QList<ActionDesc>*) {}

void CModule::CreatePages(UiParams* tabs)
{
    // A second call changes nothing, so the model, its connections and the pages are made once.
    if (m_model || !tabs || !tabs->bottom)
        return;
    m_model = new CChrondaModel(m_kernel);
    // An automatic connection runs the slot inside the emit when both sides share a thread.
    // PostLogEvent counts on this, as it calls ApplyIfNoBacklog straight after emitting.
    connect(this, &CModule::LogEventSignal, m_model, &CChrondaModel::LogEventSlot, Qt::AutoConnection);
    connect(m_model, &CChrondaModel::RowAdded, this, &CModule::OnRowAdded);
    // Set only after the signal is connected: an event emitted with no slot attached would be lost
    // and never deleted.
    m_hasModel = true;
    m_bottomTabs = tabs->bottom;

    auto* currentProxy = new CLogProxyModel(m_model);
    currentProxy->setDynamicSortFilter(true);
    // The filter compares displayed text, so the translated word set below has to agree with the
    // one the model shows in this column.
    currentProxy->setFilterKeyColumn(0);
    // Column 0 shows this text for an unconfirmed row.
    currentProxy->setFilterFixedString(tr("Нет"));
    auto* currentView = new QTableView;
    currentView->setModel(currentProxy);
    AddPage(currentView, currentProxy, tr("Текущие события"));

    auto* historyProxy = new CLogProxyModel(m_model);
    historyProxy->setDynamicSortFilter(true);
    auto* historyView = new QTableView;
    historyView->setModel(historyProxy);
    AddPage(historyView, historyProxy, tr("История событий"));

    for (LogTabEntry& page : m_pages) {
        SetUpView(page.view);
        page.fitter = new CLogViewFitter(page.view, page.proxy, this);
    }
}

void CModule::AddPage(QTableView* view, QSortFilterProxyModel* proxy, const QString& title)
{
    auto* frame = new QFrame;
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(view);
    m_bottomTabs->addTab(frame, title);
    // addTab appends, so the page's index is the new count less one: with three tabs already there
    // it is 3. CurrentPage compares this stored number, which relies on the tabs before it staying
    // in place.
    m_pages.append({int(m_bottomTabs->count() - 1), proxy, view, frame});
}

void CModule::SetUpView(QTableView* view)
{
    view->setAlternatingRowColors(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setSortingEnabled(true);
    view->sortByColumn(2, Qt::AscendingOrder);
    view->setColumnWidth(0, 120);
    view->setColumnWidth(1, 160);
    view->setColumnWidth(2, 170);
    view->setColumnWidth(4, 650);
    view->setItemDelegateForColumn(3, new CLogSourceDelegate(view));

    struct ActionEntry
    {
        QString text;
        const char* name;
        void (CModule::*slot)();
    };
    const ActionEntry entries[] = {
        {tr("Подтвердить"), "confirmAction", &CModule::OnConfirmRecords},
        {tr("Найти устройство"), kShowActionName, &CModule::OnShowApparat},
        {tr("Сохранить"), "saveAction", &CModule::OnSaveUnsavedRecords},
        {tr("Сохранить и очистить"), "saveAndClearAction", &CModule::OnSaveAndClear},
    };
    for (const ActionEntry& entry : entries) {
        // Each view gets its own action objects, but both sets lead to the same slots, which find
        // their page through CurrentPage rather than through the sender.
        auto* action = new QAction(entry.text, this);
        // OnEventContextMenu recognises the device search by this name.
        action->setObjectName(QLatin1String(entry.name));
        connect(action, &QAction::triggered, this, entry.slot);
        view->addAction(action);
    }
    connect(view, &QWidget::customContextMenuRequested, this, &CModule::OnEventContextMenu);
}

const LogTabEntry* CModule::CurrentPage() const
{
    if (!m_bottomTabs)
        return nullptr;
    // With a tab in front that is none of these pages, nothing matches and the callers do nothing.
    const int current = m_bottomTabs->currentIndex();
    for (const LogTabEntry& page : m_pages) {
        if (page.tabIndex == current && page.view)
            return &page;
    }
    return nullptr;
}

QModelIndexList CModule::SelectedRows() const
{
    QModelIndexList rows;
    const LogTabEntry* page = CurrentPage();
    if (!page)
        return rows;
    // The views select whole rows, so the selection's ranges name the rows; asking the
    // selection model for its rows would test every row's every cell, which an operator who
    // selects a storm's rows waits seconds for.
    QList<int> shown;
    const QItemSelection selection = page->view->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            shown.append(row);
    }
    // Ranges come in no fixed order and are not relied on to be disjoint: rows 5, 6, 2, 3, 6
    // become 2, 3, 5, 6.
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    rows.reserve(shown.size());
    // The result names rows of the log model, so it does not depend on how the page filters or
    // sorts them.
    for (int row : std::as_const(shown))
        rows.append(page->proxy->mapToSource(page->proxy->index(row, 0)));
    return rows;
}

void CModule::OnEventContextMenu(const QPoint& point)
{
    const LogTabEntry* page = CurrentPage();
    if (!page)
        return;
    QTableView* view = page->view;
    const bool mayChange = m_kernel->GetUserRole() > 1;
    const QList<QAction*> actions = view->actions();
    // Roles of 1 and below keep only the device search. This is set anew at each opening, so a
    // changed role takes effect with the next menu.
    for (QAction* action : actions)
        action->setEnabled(mayChange || action->objectName() == QLatin1String(kShowActionName));
    QMenu menu;
    menu.addActions(actions);
    // The point is in viewport coordinates, as scroll areas report it. The menu does not own
    // actions added this way, so they outlive it.
    menu.exec(view->viewport()->mapToGlobal(point));
}

void CModule::OnConfirmRecords()
{
    const LogTabEntry* page = CurrentPage();
    if (!m_model || !page)
        return;
    // The pages filter and sort dynamically: the confirmed rows, announced as changed, leave
    // the current events at once, and the sort key, the date, does not change.
    m_model->ConfirmRows(SelectedRows());
    // The history page has no filter, so confirmed rows stay visible there and their selection has
    // to be dropped explicitly.
    page->view->selectionModel()->clear();
}

void CModule::OnShowApparat()
{
    if (!m_model || !CurrentPage())
        return;
    const QString title = tr("Поиск устройства");
    const QModelIndexList rows = SelectedRows();
    if (rows.size() != 1) {
        QMessageBox::warning(m_kernel->GetMainWindow(), title, tr("Следует выделить одну строку лога."),
                             QMessageBox::Ok);
        return;
    }
    const quint64 uid = m_model->ApparatUIDOfIndex(rows.first());
    if (uid == 0) {
        QMessageBox::warning(m_kernel->GetMainWindow(), title,
                             tr("Выбранной строке лога не соответствует ни одно устройство."), QMessageBox::Ok);
        return;
    }
    if (IItemsContainer* items = m_kernel->GetItemsContainer())
        items->SelectByUID(uid);
}

void CModule::OnSaveUnsavedRecords()
{
    if (m_model)
        m_model->SaveUnsaved();
}

void CModule::OnSaveAndClear()
{
    if (!m_model)
        return;
    m_model->SaveAndClear();
    // Rows still in the model mean the log was not emptied; the tables are then in use and there
    // is nothing to give back.
    if (m_model->rowCount() > 0)
        return;
    // The proxies and the views' row headers keep their tables at the largest size the log
    // had: the proxies rebuild theirs empty, and the headers are replaced by empty ones.
    for (const LogTabEntry& page : std::as_const(m_pages)) {
        page.proxy->invalidate();
        if (!page.view)
            continue;
        // The default row height and the hidden state are copied before setVerticalHeader, which
        // disposes of the earlier header.
        QHeaderView* earlier = page.view->verticalHeader();
        auto* header = new QHeaderView(Qt::Vertical, page.view);
        header->setDefaultSectionSize(earlier->defaultSectionSize());
        header->setHidden(earlier->isHidden());
        page.view->setVerticalHeader(header);
    }
#ifdef __GLIBC__
    // A storm of events leaves its rows' memory free but held by the allocator, much of it
    // in the arenas of the threads that raised them; it goes back to the system here.
    malloc_trim(0);
#endif
}

void CModule::OnRowAdded(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    for (const LogTabEntry& page : std::as_const(m_pages)) {
        // The number is a row of the log model, not of the page, so the same one serves both
        // fitters.
        if (page.view)
            page.fitter->NoteRowAdded(index.row());
    }
}

void CModule::OnRenderParamsChanged()
{
    // The constructor connects this slot, so a change of priorities can arrive before CreatePages
    // has made a model.
    if (m_model)
        m_model->RefreshAll();
}
