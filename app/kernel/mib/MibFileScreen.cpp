/*
 * Reads the chosen files one after another on a temporary thread while the calling thread runs the
 * progress object. Both share the list of refusals and the cancel flag, and the result is used
 * only after the thread has ended.
 */
#include "MibFileScreen.h"

#include "MibLoadPlan.h"
#include "MibProgress.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace {

// The reading tells its progress at most this often.
constexpr int ProgressIntervalMs = 50;

} // namespace

std::optional<QStringList> MibFileScreen::Refusals(const QStringList& files, QWidget* parent)
{
    QThread thread;
    QObject worker;
    worker.moveToThread(&thread);
    thread.start();

    MibProgress progress(parent, tr("Выберите MIB-файлы для загрузки"), tr("Чтение MIB-файлов..."), true);
    // Atomic because the calling thread sets it while the worker reads it between files.
    std::atomic<bool> cancelled = false;
    QObject::connect(&progress, &MibProgress::Cancelled, &progress, [&cancelled] { cancelled = true; });
    QStringList refusals;
    // Queued to the worker's thread. It captures locals by reference, which holds because the
    // function waits for the thread before it returns.
    QMetaObject::invokeMethod(&worker, [&] {
        QElapsedTimer told;
        told.start();
        for (qsizetype i = 0; i < files.size() && !cancelled; ++i) {
            refusals.append(MibLoadPlan::Refusal(files.at(i)));
            if (told.elapsed() >= ProgressIntervalMs) {
                told.restart();
                const int done = static_cast<int>(i + 1);
                // Sent to the calling thread, where the progress object lives; `done` is copied
                // because the loop runs on meanwhile.
                QMetaObject::invokeMethod(&progress, [&progress, done, &files] {
                    progress.SetProgress(done, static_cast<int>(files.size()),
                                         tr("Чтение MIB-файлов: %1 из %2").arg(done).arg(files.size()));
                });
            }
        }
        QMetaObject::invokeMethod(&progress, &MibProgress::Finish);
    });
    progress.Run();
    thread.quit();
    // Must come before `refusals` is read, as the worker appends to it. A cancelled run leaves a
    // shorter list, which is dropped.
    thread.wait();
    if (cancelled)
        return std::nullopt;
    return refusals;
}
