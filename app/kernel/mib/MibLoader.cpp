#include "MibLoader.h"

#include "MibLoadRun.h"
#include "MibSetChecker.h"

#include <QApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <limits>
#include <memory>

namespace {

// A load that takes longer than this shows its progress.
constexpr int ProgressDelayMs = 400;

} // namespace

MibLoader::MibLoader(QMutex* lock, const MibLoadPlan& plan, const QString& checker, int stepLimitMs,
                     QWidget* dialogParent)
    : m_lock(lock)
    , m_plan(plan)
    , m_checker(checker)
    , m_stepLimitMs(stepLimitMs)
    , m_dialogParent(dialogParent)
    , m_statuses(plan.statuses)
    , m_settled(plan.entries.size(), false)
{
}

MibLoader::Outcome MibLoader::Run(bool restoring)
{
    {
        QMutexLocker locker(m_lock);
        if (!MibLoadRun::Start(m_plan.libsmiPath))
            return CannotStart;
    }
    if (m_plan.entries.isEmpty())
        return Done;

    QThread thread;
    QObject worker;
    worker.moveToThread(&thread);
    thread.start();
    m_worker = &worker;

    MibSetChecker checker(m_checker, m_plan.libsmiPath, m_plan.entries, m_stepLimitMs);
    connect(&checker, &MibSetChecker::Accepted, this, &MibLoader::OnAccepted);
    connect(&checker, &MibSetChecker::Restarted, this, &MibLoader::OnRestarted);
    connect(&checker, &MibSetChecker::LeftOut, this, [this](int entry, const QString& reason) {
        MibFileStatus& status = m_statuses[m_plan.entries.at(entry).fileIndex];
        status.state = MibFileStatus::LeftOut;
        status.detail = reason;
        m_settled[entry] = true;
    });
    connect(&checker, &MibSetChecker::Finished, this, [this] {
        m_checkDone = true;
        if (m_pending == 0)
            Finish();
    });
    connect(&checker, &MibSetChecker::Unusable, this, &MibLoader::OnUnusable);

    // Only a GUI thread shows progress; elsewhere the load just runs to its end.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    std::unique_ptr<QProgressDialog> progress;
    if (application && QThread::currentThread() == application->thread()) {
        progress = std::make_unique<QProgressDialog>(m_dialogParent);
        progress->setWindowTitle(tr("Загрузка MIB-файлов"));
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setMinimumDuration(std::numeric_limits<int>::max());
        progress->setRange(0, static_cast<int>(m_plan.entries.size()));
        progress->setValue(0);
        progress->setLabelText(restoring ? tr("Возвращается прежний набор MIB-модулей...")
                                         : tr("Проверка и загрузка MIB-файлов..."));
        if (restoring)
            progress->setCancelButton(nullptr);
        else
            progress->setCancelButtonText(tr("Отмена"));
        progress->hide();
        m_progress = progress.get();
        connect(progress.get(), &QProgressDialog::canceled, this, [this, &checker, restoring] {
            // The return to the previous set cannot be given up: the dialog stays.
            if (restoring) {
                QTimer::singleShot(0, this, &MibLoader::ShowProgress);
                return;
            }
            m_cancelled = true;
            checker.Cancel();
            Finish();
        });
        QTimer::singleShot(ProgressDelayMs, this, &MibLoader::ShowProgress);
    }

    QEventLoop loop;
    m_loop = &loop;
    checker.Start();
    // Until the modal progress dialog is up, the operator's input waits: nothing else
    // may start while the MIB set changes.
    while (!m_finished)
        loop.exec(m_progress && m_progress->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_loop = nullptr;
    m_progress = nullptr;
    checker.Cancel();
    thread.quit();
    thread.wait();
    m_worker = nullptr;
    return m_cancelled ? Cancelled : Done;
}

void MibLoader::OnAccepted(int entry)
{
    m_settled[entry] = true;
    ++m_pending;
    const int generation = m_generation;
    QMetaObject::invokeMethod(m_worker, [this, generation, entry] {
        if (m_cancelled)
            return;
        MibFileStatus status;
        {
            QMutexLocker locker(m_lock);
            status = MibLoadRun::LoadFile(m_plan.entries.at(entry));
        }
        QMetaObject::invokeMethod(this, [this, generation, entry, status] { OnLoaded(generation, entry, status); });
    });
}

void MibLoader::OnRestarted()
{
    ++m_generation;
    m_loaded = 0;
    for (int entry = 0; entry < m_plan.entries.size(); ++entry) {
        MibFileStatus& status = m_statuses[m_plan.entries.at(entry).fileIndex];
        if (status.state != MibFileStatus::LeftOut) {
            status.state = MibFileStatus::Pending;
            m_settled[entry] = false;
        }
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
        kept = status;
        kept.file = file;
        ++m_loaded;
        if (m_progress) {
            m_progress->setValue(m_loaded);
            m_progress->setLabelText(tr("Загрузка MIB-файлов: %1 из %2\n%3")
                                         .arg(m_loaded)
                                         .arg(m_plan.entries.size())
                                         .arg(file.mid(file.lastIndexOf(u'/') + 1)));
        }
    }
    if (m_checkDone && m_pending == 0)
        Finish();
}

void MibLoader::OnUnusable(const QString& reason)
{
    for (int entry = 0; entry < m_plan.entries.size(); ++entry) {
        if (m_settled.at(entry))
            continue;
        MibFileStatus& status = m_statuses[m_plan.entries.at(entry).fileIndex];
        status.state = MibFileStatus::LeftOut;
        status.detail = reason;
        m_settled[entry] = true;
    }
    m_checkDone = true;
    if (m_pending == 0)
        Finish();
}

void MibLoader::Finish()
{
    m_finished = true;
    if (m_loop)
        m_loop->quit();
}

void MibLoader::ShowProgress()
{
    if (m_finished || !m_progress)
        return;
    m_progress->show();
    // Serve the operator's input from now on: the dialog keeps it to itself.
    if (m_loop)
        m_loop->quit();
}
