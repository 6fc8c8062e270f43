#pragma once

#include "MibFileStatus.h"
#include "MibLoadPlan.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

#include <atomic>

class QEventLoop;
class QMutex;
class QProgressDialog;
class QWidget;

// Carries out one MIB load: the child process checks the files, and a worker thread
// loads each file into libsmi as soon as the child has survived it, so that the check
// costs little more than the load and the calling thread keeps serving its events.
// With a GUI, a progress dialog appears when the load takes a while.
class MibLoader : public QObject
{
    Q_OBJECT

public:
    enum Outcome
    {
        Done,
        Cancelled,
        // libsmi could not be initialised.
        CannotStart,
    };

    // `lock` serialises every use of libsmi; the loader takes it for each libsmi call
    // and never on the calling thread. `dialogParent` is the progress dialog's parent.
    MibLoader(QMutex* lock, const MibLoadPlan& plan, const QString& checker, int stepLimitMs, QWidget* dialogParent);

    // `restoring` shows the load as the return to the previous set, without a cancel.
    Outcome Run(bool restoring);
    // One per file of the plan, in the given order.
    const QList<MibFileStatus>& Statuses() const { return m_statuses; }

private:
    void OnAccepted(int entry);
    void OnRestarted();
    void OnLoaded(int generation, int entry, const MibFileStatus& status);
    void OnUnusable(const QString& reason);
    void Finish();
    void ShowProgress();

    QMutex* m_lock;
    MibLoadPlan m_plan;
    QString m_checker;
    int m_stepLimitMs;
    QWidget* m_dialogParent;
    QList<MibFileStatus> m_statuses;
    // Loads handed to the worker and not answered yet.
    int m_pending = 0;
    // Counts the restarts of the check: answers to loads of an earlier round are stale.
    int m_generation = 0;
    QList<bool> m_settled;
    int m_loaded = 0;
    bool m_checkDone = false;
    bool m_finished = false;
    std::atomic<bool> m_cancelled = false;
    QObject* m_worker = nullptr;
    QProgressDialog* m_progress = nullptr;
    QEventLoop* m_loop = nullptr;
};
