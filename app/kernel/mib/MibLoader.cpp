#include "MibLoader.h"

#include "MibCheckJob.h"
#include "MibLoadRun.h"
#include "MibProgress.h"
#include "MibSetChecker.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <numeric>

namespace {

// The reading of the files tells its progress at most this often.
constexpr int ProgressIntervalMs = 50;

QString FileName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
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

MibLoader::~MibLoader() = default;

MibLoader::Outcome MibLoader::Run(bool restoring)
{
    QThread thread;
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
        QMetaObject::invokeMethod(this, [this, plan] { OnPlanned(plan); });
    });
    progress.Run();
    m_progress = nullptr;
    if (m_checker)
        m_checker->Cancel();
    thread.quit();
    thread.wait();
    m_worker = nullptr;
    if (m_cannotStart)
        return CannotStart;
    return m_cancelled ? Cancelled : Done;
}

void MibLoader::SetProgress(int value, int maximum, const QString& text)
{
    if (m_progress && !m_finished)
        m_progress->SetProgress(value, maximum, text);
}

void MibLoader::OnPlanned(const MibLoadPlan& plan)
{
    if (m_cancelled || m_finished)
        return;
    m_plan = plan;
    m_statuses = plan.statuses;
    QMetaObject::invokeMethod(m_worker, [this] {
        bool started = false;
        {
            QMutexLocker locker(m_lock);
            m_previous = MibIndex();
            MibLoadRun::Stop();
            if (!m_cancelled)
                started = MibLoadRun::Start(m_plan.libsmiPath);
        }
        QList<int> all(m_plan.entries.size());
        std::iota(all.begin(), all.end(), 0);
        const QByteArray job = MibCheckJob::Of(m_plan.libsmiPath, m_stepLimitMs, m_plan.entries, all).Write();
        QMetaObject::invokeMethod(this, [this, started, job] { OnStarted(started, job); });
    });
}

void MibLoader::OnStarted(bool started, const QByteArray& job)
{
    if (m_cancelled || m_finished)
        return;
    if (!started) {
        m_cannotStart = true;
        Finish();
        return;
    }
    SetProgress(0, static_cast<int>(m_plan.entries.size()), tr("Проверка и загрузка MIB-файлов..."));
    m_checker = std::make_unique<MibSetChecker>(m_checkerProgram, m_plan.libsmiPath, m_plan.entries, m_stepLimitMs);
    connect(m_checker.get(), &MibSetChecker::Accepted, this, &MibLoader::OnAccepted);
    connect(m_checker.get(), &MibSetChecker::Restarted, this, &MibLoader::OnRestarted);
    connect(m_checker.get(), &MibSetChecker::LeftOut, this, &MibLoader::OnLeftOut);
    connect(m_checker.get(), &MibSetChecker::Finished, this, [this] {
        m_checkDone = true;
        if (m_pending == 0)
            EndCheck();
    });
    connect(m_checker.get(), &MibSetChecker::Unusable, this, &MibLoader::OnUnusable);
    connect(m_checker.get(), &MibSetChecker::NotStarted, this, &MibLoader::OnNotStarted);
    m_checker->Start(job);
}

void MibLoader::OnAccepted(int entry)
{
    ++m_pending;
    const int generation = m_generation;
    QMetaObject::invokeMethod(m_worker, [this, generation, entry] {
        if (m_cancelled)
            return;
        MibFileStatus status;
        {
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

void MibLoader::OnRestarted()
{
    ++m_generation;
    m_loaded = 0;
    for (const MibLoadPlan::Entry& entry : std::as_const(m_plan.entries)) {
        MibFileStatus& status = m_statuses[entry.fileIndex];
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
}

void MibLoader::OnLoaded(int generation, int entry, const MibFileStatus& status)
{
    --m_pending;
    if (generation == m_generation) {
        MibFileStatus& kept = m_statuses[m_plan.entries.at(entry).fileIndex];
        const QString file = kept.file;
        const bool fromSearchPath = kept.fromSearchPath;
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

void MibLoader::OnUnusable(const QString& reason)
{
    for (const MibLoadPlan::Entry& entry : std::as_const(m_plan.entries)) {
        MibFileStatus& status = m_statuses[entry.fileIndex];
        if (status.state != MibFileStatus::Pending)
            continue;
        status.state = MibFileStatus::LeftOut;
        status.detail = reason;
    }
    m_checkDone = true;
    if (m_pending == 0)
        EndCheck();
}

void MibLoader::OnNotStarted()
{
    // Losing every file, the shipped ones too, would cost more than a load that libsmi
    // might not survive: the files are loaded as they are.
    m_unchecked = true;
    OnRestarted();
    for (int entry = 0; entry < m_plan.entries.size(); ++entry) {
        if (m_statuses.at(m_plan.entries.at(entry).fileIndex).state == MibFileStatus::Pending)
            OnAccepted(entry);
    }
    m_checkDone = true;
    if (m_pending == 0)
        EndCheck();
}

void MibLoader::EndCheck()
{
    if (m_cancelled || m_finished)
        return;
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
    QMetaObject::invokeMethod(this, &MibLoader::Finish);
}

void MibLoader::Finish()
{
    m_finished = true;
    if (m_progress)
        m_progress->Finish();
}
