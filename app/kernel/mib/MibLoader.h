#pragma once

#include "MibFileStatus.h"
#include "MibIndex.h"
#include "MibLoadPlan.h"
#include "MibVerdictCache.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>

class MibProgress;
class MibSetChecker;
class QMutex;
class QWidget;

// Carries out one MIB load off the calling thread: a worker thread reads the files and
// works out the plan, the child process checks the files, the worker loads each file
// into libsmi as soon as the child has survived it, and at the end indexes the loaded
// tree, so that the check costs little more than the load and the calling thread keeps
// serving its events. Files whose verdicts the cache holds are not checked again: they
// load in the order they loaded before, the others as the child survives them, with
// the trusted files of their folders and those they import loaded ahead of them in the
// child and in the child's order. With a GUI, a progress dialog appears when the load
// takes a while.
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
    MibLoader(QMutex* lock, const QStringList& searchFolders, const QStringList& folders, const QStringList& files,
              const QString& checker, int stepLimitMs, QWidget* dialogParent);
    ~MibLoader() override;

    // The OID below which the notifications are found with the load.
    static constexpr char TreeRoot[] = "1.3.6.1";

    // The index of the loaded state: that state is dropped on the worker, before the load.
    void DropFirst(MibIndex previous) { m_previous = std::move(previous); }
    // `restoring` shows the load as the return to the previous set, without a cancel.
    Outcome Run(bool restoring);
    // One per given file, in the given order, then one per file of the search path that
    // they import.
    const QList<MibFileStatus>& Statuses() const { return m_statuses; }
    // The loaded tree; valid until libsmi's state is dropped.
    MibIndex TakeIndex() { return std::move(m_index); }
    // The notifications below the tree's root, found with the index.
    QList<MibTreeEntry> TakeNotifications() { return std::move(m_notifications); }
    // The check program did not start: the files were loaded without the check.
    bool WasUnchecked() const { return m_unchecked; }

private:
    void OnPlanned(const MibLoadPlan& plan, const QList<QByteArray>& keys, const MibVerdictCache& cache);
    // Hands the entry's load to the worker.
    void Load(int entry);
    // Starts the loads again from a fresh libsmi state, with the trusted files, for a
    // check that starts over.
    void RestartLoads();
    // Loads the trusted files that waited for the check, then ends the load.
    void FinishCheck();
    // `job`: the check's job for the entries of `order`.
    void OnStarted(bool started, const QList<int>& order, const QSet<int>& context, const QByteArray& job);
    void OnAccepted(int entry);
    void OnLoaded(int generation, int entry, const MibFileStatus& status);
    void OnUnusable(const QString& reason);
    void OnNotStarted();
    void OnLeftOut(int entry, const QString& reason);
    void EndCheck();
    // On the worker: ends the load.
    void FinishFromWorker();
    void Finish();
    void SetProgress(int value, int maximum, const QString& text);

    QMutex* m_lock;
    QStringList m_searchFolders;
    QStringList m_folders;
    QStringList m_files;
    MibLoadPlan m_plan;
    // Each entry's key in the verdict cache.
    QList<QByteArray> m_keys;
    MibVerdictCache m_cache;
    bool m_haveCache = false;
    // The verdicts of this load may be kept: the check ran to its end.
    bool m_verdictsValid = true;
    // Entries with a verdict, loaded without the check in their former order: first
    // those that need nothing the check loads, after the check those that import
    // from what it loaded.
    QList<int> m_trusted;
    QList<int> m_afterCheck;
    QList<bool> m_isTrusted;
    // Entries the check accepted, in that order.
    QList<int> m_accepted;
    QString m_checkerProgram;
    int m_stepLimitMs;
    QWidget* m_dialogParent;
    QList<MibFileStatus> m_statuses;
    MibIndex m_previous;
    MibIndex m_index;
    QList<MibTreeEntry> m_notifications;
    std::unique_ptr<MibSetChecker> m_checker;
    // Loads handed to the worker and not answered yet.
    int m_pending = 0;
    // Counts the restarts of the check: answers to loads of an earlier round are stale.
    int m_generation = 0;
    int m_loaded = 0;
    bool m_checkDone = false;
    bool m_cannotStart = false;
    bool m_unchecked = false;
    bool m_finished = false;
    std::atomic<bool> m_cancelled = false;
    QObject* m_worker = nullptr;
    MibProgress* m_progress = nullptr;
};
