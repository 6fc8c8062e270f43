/*
 * Runs one MIB load across two threads: the calling thread keeps the state and the progress
 * dialog, while a worker reads files, calls libsmi under the lock and builds the index. The plan's
 * entries are split by their cached verdicts; those with a good one are loaded at once, the others
 * as the checker accepts them, and some only after the check. Steps pass between the threads as
 * queued calls, and the worker's queue keeps the order of the loads. When the check is over and no
 * load is pending, the verdicts are recorded and the index is built. Nothing here resets the
 * flags, so an object serves one Run.
 */
#include "MibLoader.h"

#include "MibCheckJob.h"
#include "MibLoadRun.h"
#include "MibProgress.h"
#include "MibSetChecker.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <unistd.h>

#include <algorithm>

namespace {

// The reading of the files tells its progress at most this often.
constexpr int ProgressIntervalMs = 50;

// A name without a slash comes back whole, as -1 + 1 starts it at 0.
QString FileName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QByteArray FolderOf(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/'));
}

} // namespace

MibLoader::MibLoader(QMutex* lock, const QStringList& searchFolders, const QStringList& folders,
                     const QStringList& files, const QString& checker, int stepLimitMs, QWidget* dialogParent)
    : m_lock(lock)
    , m_searchFolders(searchFolders)
    , m_folders(folders)
    , m_files(files)
    , m_checkerProgram(checker)
    , m_stepLimitMs(stepLimitMs)
    , m_dialogParent(dialogParent)
{
}

// Destroying the checker's unique_ptr needs the complete MibSetChecker, whose header is included
// here.
MibLoader::~MibLoader() = default;

// Returns only after the worker thread has stopped, so no queued step can reach the local objects
// afterwards. A libsmi that would not start is reported ahead of a cancellation.
MibLoader::Outcome MibLoader::Run(bool restoring)
{
    QThread thread;
    // An empty object that lives on the thread: calls invoked on it run there one after another,
    // in the order they were posted.
    QObject worker;
    worker.moveToThread(&thread);
    thread.start();
    m_worker = &worker;

    MibProgress progress(m_dialogParent, tr("Загрузка MIB-файлов"),
                         restoring ? tr("Возвращается прежний набор MIB-модулей...")
                                   : tr("Проверка и загрузка MIB-файлов..."),
                         !restoring);
    m_progress = &progress;
    connect(&progress, &MibProgress::Cancelled, this, [this] {
        m_cancelled = true;
        if (m_checker)
            m_checker->Cancel();
        // What the worker does now it drops; the load ends once it is idle.
        QMetaObject::invokeMethod(m_worker, [this] { FinishFromWorker(); });
    });
    // Reads the files away from the calling thread. Progress and the finished plan are posted back
    // to this object, since the dialog and the members that track the load are handled on its
    // thread.
    QMetaObject::invokeMethod(&worker, [this] {
        QElapsedTimer told;
        told.start();
        const MibLoadPlan plan =
            MibLoadPlan::Make(m_searchFolders, m_folders, m_files, [this, &told](int done, int total) {
                if (told.elapsed() >= ProgressIntervalMs) {
                    told.restart();
                    QMetaObject::invokeMethod(this, [this, done, total] {
                        SetProgress(done, total, tr("Чтение MIB-файлов: %1 из %2").arg(done).arg(total));
                    });
                }
                return !m_cancelled;
            });
        const QList<QByteArray> keys = MibVerdictCache::Keys(plan.entries);
        const MibVerdictCache cache = MibVerdictCache::Take(MibVerdictCache::Identity(m_stepLimitMs, m_checkerProgram));
        QMetaObject::invokeMethod(this, [this, plan, keys, cache] { OnPlanned(plan, keys, cache); });
    });
    progress.Run();
    // The dialog object ends with this method, and SetProgress and Finish test the pointer before
    // using it.
    m_progress = nullptr;
    if (m_checker)
        m_checker->Cancel();
    // The thread leaves its event loop once the current call returns; m_worker points to a local
    // object, so it is cleared only after the wait.
    thread.quit();
    thread.wait();
    m_worker = nullptr;
    if (m_haveCache)
        m_cache.Save();
    if (m_cannotStart)
        return CannotStart;
    return m_cancelled ? Cancelled : Done;
}

void MibLoader::SetProgress(int value, int maximum, const QString& text)
{
    if (m_progress && !m_finished)
        m_progress->SetProgress(value, maximum, text);
}

// Sorts the entries into those loaded at once (m_trusted), those that go through the checker
// (order, with context naming the ones there only for their order) and those loaded after it
// (m_afterCheck). Entries whose verdict is negative are left out straight away.
void MibLoader::OnPlanned(const MibLoadPlan& plan, const QList<QByteArray>& keys, const MibVerdictCache& cache)
{
    // Taken from its file: whatever becomes of the load, it is written back.
    m_cache = cache;
    m_haveCache = true;
    if (m_cancelled || m_finished)
        return;
    m_plan = plan;
    m_statuses = plan.statuses;
    m_keys = keys;
    m_isTrusted = QList<bool>(m_plan.entries.size(), false);
    QList<QPair<int, int>> trusted;
    QList<int> unknown;
    for (int entry = 0; entry < m_plan.entries.size(); ++entry) {
        const auto verdict = m_cache.verdicts.constFind(m_keys.at(entry));
        if (verdict == m_cache.verdicts.cend()) {
            unknown.append(entry);
        } else if (verdict->rank >= 0) {
            // The rank goes first in the pair, so that the sort below puts these entries in the
            // order of their ranks and not of their positions in the plan.
            trusted.append({verdict->rank, entry});
            m_isTrusted[entry] = true;
        } else {
            OnLeftOut(entry, verdict->reason);
            // Found by no search: an importer loads without it, as it did before.
            if (!m_plan.entries.at(entry).link.isEmpty())
                ::unlink(m_plan.entries.at(entry).link.constData());
        }
    }
    // A file is trusted only with everything it imports: libsmi would read an import
    // without a verdict inside the load of its importer.
    const QList<QList<int>> imported = MibLoadPlan::ImportedEntries(m_plan.entries);
    // Repeated until a pass changes nothing, because an entry may be visited before its import
    // loses its place. If 1 and 2 import each other and 2 also imports the unknown 0, the first
    // pass drops 2, the second drops 1 and the third ends the loop. Imports that are left out do
    // not count.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [rank, entry] : std::as_const(trusted)) {
            if (!m_isTrusted.at(entry))
                continue;
            for (int from : imported.at(entry)) {
                const MibFileStatus::State state = m_statuses.at(m_plan.entries.at(from).fileIndex).state;
                if (!m_isTrusted.at(from) && state != MibFileStatus::LeftOut) {
                    m_isTrusted[entry] = false;
                    changed = true;
                    break;
                }
            }
        }
    }
    std::sort(trusted.begin(), trusted.end());
    for (const auto& [rank, entry] : std::as_const(trusted)) {
        if (m_isTrusted.at(entry))
            m_trusted.append(entry);
        else
            unknown.append(entry);
    }
    // Back to positions in the plan, which are its import order, after the dropped entries were
    // appended by rank.
    std::sort(unknown.begin(), unknown.end());

    // libsmi survives some files only in some orders, as the files of one vendor's folder
    // that define parts of one subtree: the trusted files of the unknown ones' folders,
    // and those that any of these import, directly or not, are loaded in the check ahead
    // of the unknown ones, and in the program in the order the check accepts them.
    QSet<QByteArray> folders;
    for (int entry : std::as_const(unknown))
        folders.insert(FolderOf(m_plan.entries.at(entry).path));
    QList<bool> inCheck(m_plan.entries.size(), false);
    QList<int> pending = unknown;
    for (int entry : std::as_const(m_trusted)) {
        if (folders.contains(FolderOf(m_plan.entries.at(entry).path)))
            pending.append(entry);
    }
    // Follows imports from the unknown entries and their folder neighbours. Each entry is expanded
    // once, so cycles end; imports that are not in m_isTrusted are either in pending from the
    // start or left out.
    while (!pending.isEmpty()) {
        const int entry = pending.takeLast();
        if (inCheck.at(entry))
            continue;
        inCheck[entry] = true;
        for (int from : imported.at(entry)) {
            if (!inCheck.at(from) && m_isTrusted.at(from))
                pending.append(from);
        }
    }
    // A trusted file that imports one of those waits for the check's end: libsmi would
    // read the import inside its load, ahead of the check's order.
    QList<bool> waits(m_plan.entries.size(), false);
    // Waiting spreads to importers: if 5 is in the check, 7 imports 5 and 9 imports 7, then 7
    // waits for 5 and 9 for 7, whichever order they are visited in.
    for (bool changed = true; changed;) {
        changed = false;
        for (int entry : std::as_const(m_trusted)) {
            if (inCheck.at(entry) || waits.at(entry))
                continue;
            for (int from : imported.at(entry)) {
                if (inCheck.at(from) || waits.at(from)) {
                    waits[entry] = true;
                    changed = true;
                    break;
                }
            }
        }
    }
    // With 3, 5 and 7 in m_trusted, 6 unknown in the folder of 5, and 7 importing 5, the check
    // gets 5 and 6 with 5 as context, 3 is loaded at once and 7 after the check.
    QList<int> order;
    QSet<int> context;
    QList<int> first;
    for (int entry : std::as_const(m_trusted)) {
        if (inCheck.at(entry)) {
            order.append(entry);
            context.insert(entry);
            // From here on the entry counts as one the checker has to accept: OnUnusable and
            // OnNotStarted treat it like the unknown ones.
            m_isTrusted[entry] = false;
        } else if (waits.at(entry)) {
            m_afterCheck.append(entry);
        } else {
            first.append(entry);
        }
    }
    m_trusted = first;
    order += unknown;

    QMetaObject::invokeMethod(m_worker, [this, order, context] {
        bool started = false;
        {
            QMutexLocker locker(m_lock);
            // The earlier index points to libsmi's nodes, so it goes before Stop frees them, and
            // under the same lock.
            m_previous = MibIndex();
            MibLoadRun::Stop();
            if (!m_cancelled)
                started = MibLoadRun::Start(m_plan.libsmiPath);
        }
        const QByteArray job =
            MibCheckJob::Of(m_plan.libsmiPath, m_stepLimitMs, m_plan.entries, order, context).Write();
        QMetaObject::invokeMethod(this,
                                  [this, started, order, context, job] { OnStarted(started, order, context, job); });
    });
}

void MibLoader::OnStarted(bool started, const QList<int>& order, const QSet<int>& context, const QByteArray& job)
{
    if (m_cancelled || m_finished)
        return;
    // After a cancellation started is false as well; the test above has already returned then, so
    // this is a real failure of libsmi to start.
    if (!started) {
        m_cannotStart = true;
        Finish();
        return;
    }
    SetProgress(0, static_cast<int>(m_plan.entries.size()), tr("Проверка и загрузка MIB-файлов..."));
    // These loads are queued before the checker starts, so they precede every accepted entry in
    // the worker's queue.
    for (int entry : std::as_const(m_trusted))
        Load(entry);
    if (order.isEmpty()) {
        FinishCheck();
        return;
    }
    m_checker = std::make_unique<MibSetChecker>(m_checkerProgram, m_plan.libsmiPath, m_plan.entries, m_stepLimitMs);
    // Connected before Start, so that no signal it sends while starting is missed.
    connect(m_checker.get(), &MibSetChecker::Accepted, this, &MibLoader::OnAccepted);
    connect(m_checker.get(), &MibSetChecker::Restarted, this, &MibLoader::RestartLoads);
    connect(m_checker.get(), &MibSetChecker::LeftOut, this, &MibLoader::OnLeftOut);
    connect(m_checker.get(), &MibSetChecker::Finished, this, &MibLoader::FinishCheck);
    connect(m_checker.get(), &MibSetChecker::Unusable, this, &MibLoader::OnUnusable);
    connect(m_checker.get(), &MibSetChecker::NotStarted, this, &MibLoader::OnNotStarted);
    m_checker->Start(order, context, job);
}

void MibLoader::OnAccepted(int entry)
{
    // Kept in the order of acceptance, which is also the order of loading and the one EndCheck
    // records.
    m_accepted.append(entry);
    Load(entry);
}

// Queues one load and counts it until OnLoaded answers. A cancelled load sends no answer, so the
// count then stays above zero; the end comes from the call that Run posts on cancellation.
void MibLoader::Load(int entry)
{
    ++m_pending;
    const int generation = m_generation;
    QMetaObject::invokeMethod(m_worker, [this, generation, entry] {
        if (m_cancelled)
            return;
        MibFileStatus status;
        {
            // Held for one file at a time, so other users of the lock can get in between files.
            // CheckImports needs it too, as it walks libsmi's modules.
            QMutexLocker locker(m_lock);
            status = MibLoadRun::LoadFile(m_plan.entries.at(entry), m_plan.searchPath.get());
            MibLoadRun::CheckImports(&status);
        }
        QMetaObject::invokeMethod(this, [this, generation, entry, status] { OnLoaded(generation, entry, status); });
    });
}

void MibLoader::OnLeftOut(int entry, const QString& reason)
{
    MibFileStatus& status = m_statuses[m_plan.entries.at(entry).fileIndex];
    status.state = MibFileStatus::LeftOut;
    status.detail = reason;
}

void MibLoader::FinishCheck()
{
    // Queued before the count is tested, so the load does not end while these are outstanding.
    // With loads pending, the last OnLoaded calls EndCheck instead.
    for (int entry : std::as_const(m_afterCheck))
        Load(entry);
    m_checkDone = true;
    if (m_pending == 0)
        EndCheck();
}

// Starts the program's loads over in a fresh libsmi state. Loads queued earlier still run ahead of
// the Stop and still answer; the new generation number makes OnLoaded ignore their results.
void MibLoader::RestartLoads()
{
    ++m_generation;
    m_loaded = 0;
    for (const MibLoadPlan::Entry& entry : std::as_const(m_plan.entries)) {
        MibFileStatus& status = m_statuses[entry.fileIndex];
        // Files left out stay so, and files missing or refused in the plan are not among the
        // entries, so their statuses are not touched.
        if (status.state != MibFileStatus::LeftOut)
            status.state = MibFileStatus::Pending;
    }
    QMetaObject::invokeMethod(m_worker, [this] {
        if (m_cancelled)
            return;
        QMutexLocker locker(m_lock);
        MibLoadRun::Stop();
        MibLoadRun::Start(m_plan.libsmiPath);
    });
    for (int entry : std::as_const(m_trusted))
        Load(entry);
    // Entries return to this list through OnAccepted; keeping the old ones would record their keys
    // twice.
    m_accepted.clear();
}

void MibLoader::OnLoaded(int generation, int entry, const MibFileStatus& status)
{
    // Counted down for outdated answers too. With two old loads pending when three new ones are
    // queued, the count is 5 and takes five answers to reach zero, while m_loaded ends at 3.
    --m_pending;
    if (generation == m_generation) {
        MibFileStatus& kept = m_statuses[m_plan.entries.at(entry).fileIndex];
        const QString file = kept.file;
        const bool fromSearchPath = kept.fromSearchPath;
        // The load's status replaces the whole record, but it knows the file only by the entry's
        // path and not whether the search path supplied it; both are put back from the plan's
        // status.
        kept = status;
        kept.file = file;
        kept.fromSearchPath = fromSearchPath;
        ++m_loaded;
        SetProgress(
            m_loaded, static_cast<int>(m_plan.entries.size()),
            tr("Загрузка MIB-файлов: %1 из %2\n%3").arg(m_loaded).arg(m_plan.entries.size()).arg(FileName(file)));
    }
    if (m_checkDone && m_pending == 0)
        EndCheck();
}

// Leaves out what the checker has not got to. Accepted entries may still be Pending because their
// load has not answered yet, and those in m_isTrusted are loaded without the checker, so both are
// passed over.
void MibLoader::OnUnusable(const QString& reason)
{
    m_verdictsValid = false;
    for (int entry = 0; entry < m_plan.entries.size(); ++entry) {
        MibFileStatus& status = m_statuses[m_plan.entries.at(entry).fileIndex];
        if (status.state != MibFileStatus::Pending || m_isTrusted.at(entry) || m_accepted.contains(entry))
            continue;
        status.state = MibFileStatus::LeftOut;
        status.detail = reason;
    }
    FinishCheck();
}

void MibLoader::OnNotStarted()
{
    // Losing every file, the shipped ones too, would cost more than a load that libsmi
    // might not survive: the files are loaded as they are.
    m_unchecked = true;
    m_verdictsValid = false;
    // Queues m_trusted again in a fresh state. The loop below therefore skips those entries, and
    // also the ones in m_afterCheck, which FinishCheck loads.
    RestartLoads();
    for (int entry = 0; entry < m_plan.entries.size(); ++entry) {
        if (!m_isTrusted.at(entry) && m_statuses.at(m_plan.entries.at(entry).fileIndex).state == MibFileStatus::Pending)
            OnAccepted(entry);
    }
    FinishCheck();
}

void MibLoader::EndCheck()
{
    if (m_cancelled || m_finished)
        return;
    if (m_verdictsValid) {
        // The keys are joined in the order the program loaded the files: at once, on acceptance,
        // after the check.
        QList<QByteArray> loaded;
        for (int entry : std::as_const(m_trusted))
            loaded.append(m_keys.at(entry));
        for (int entry : std::as_const(m_accepted))
            loaded.append(m_keys.at(entry));
        for (int entry : std::as_const(m_afterCheck))
            loaded.append(m_keys.at(entry));
        QList<QPair<QByteArray, QString>> leftOut;
        for (int entry = 0; entry < m_plan.entries.size(); ++entry) {
            const MibFileStatus& status = m_statuses.at(m_plan.entries.at(entry).fileIndex);
            // Includes the entries left out by a cached verdict, so their reasons are recorded
            // again along with the new ones.
            if (status.state == MibFileStatus::LeftOut)
                leftOut.append({m_keys.at(entry), status.detail});
        }
        m_cache.Record(loaded, leftOut);
    }
    SetProgress(0, 0, tr("Построение MIB-дерева..."));
    QMetaObject::invokeMethod(m_worker, [this] {
        if (m_cancelled)
            return;
        {
            QMutexLocker locker(m_lock);
            m_index = MibIndex::Build(m_plan.entries);
            const quint32 root[] = {1, 3, 6, 1};
            m_notifications = m_index.Notifications(m_index.Lookup(root, 4));
        }
        FinishFromWorker();
    });
}

void MibLoader::FinishFromWorker()
{
    // libsmi has read every file: the links go, here rather than on the calling thread
    // (removing many of them can take long).
    m_plan.searchPath.reset();
    // Posted back, since Finish ends the dialog and must run on its thread. The worker comes here
    // after building the index, and also when the load is cancelled.
    QMetaObject::invokeMethod(this, &MibLoader::Finish);
}

void MibLoader::Finish()
{
    // Set first: steps and progress messages still queued for this thread test it and do nothing
    // more.
    m_finished = true;
    if (m_progress)
        m_progress->Finish();
}
