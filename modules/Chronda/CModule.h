#pragma once

#include "IModule.h"
#include "LogTabEntry.h"

#include <QList>
#include <QModelIndex>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <vector>

class CChrondaModel;
class IKernel;
struct PendingLogEvent;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;

// The events log module: its model and its two pages in the bottom tab widget.
class CModule : public QObject, public IModule
{
    Q_OBJECT
public:
    explicit CModule(IKernel* kernel);
    ~CModule() override;

    // The module object the exports reach; null when none exists. Any thread.
    static CModule* Instance();
    // Makes module the object the exports reach.
    static void SetInstance(CModule* module);

    // Any thread.
    bool HasModel() const { return m_hasModel.load(); }
    // Any thread. Hands the event on to the model; raised on the GUI thread, its row is
    // there when this returns, unless events from other threads still wait for their turn.
    void PostLogEvent(PendingLogEvent* event);
    void ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly);

    void Shutdown() override;
    void GetActions(QList<ActionDesc>* actions) override;
    void CreatePages(UiParams* tabs) override;

signals:
    // Carries a PendingLogEvent to the model's thread.
    void LogEventSignal(void* pending);

private slots:
    void OnConfirmRecords();
    void OnEventContextMenu(const QPoint& point);
    void OnShowApparat();
    void OnSaveUnsavedRecords();
    void OnSaveAndClear();
    void OnRowAdded(const QModelIndex& index);
    void OnRenderParamsChanged();

private:
    // Hands the events that other threads posted on to the model, in their order.
    void DeliverPosted();
    void AddPage(QTableView* view, QSortFilterProxyModel* proxy, const QString& title);
    void SetUpView(QTableView* view);
    // The page shown in the bottom tab widget; null when it is none of ours.
    const LogTabEntry* CurrentPage() const;
    // The current page's selected rows as indexes of the log model.
    QModelIndexList SelectedRows() const;

    IKernel* m_kernel;
    CChrondaModel* m_model = nullptr;
    std::atomic<bool> m_hasModel = false;
    QPointer<QTabWidget> m_bottomTabs;
    QList<LogTabEntry> m_pages;
    // Events from other threads, waiting for the GUI thread: one hand-over wakes it for all
    // that come meanwhile, rather than one per event of a storm.
    QMutex m_postedMutex;
    std::vector<PendingLogEvent*> m_posted;

    static std::atomic<CModule*> s_instance;
};
