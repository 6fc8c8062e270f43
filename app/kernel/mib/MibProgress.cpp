/*
 * Runs a nested event loop on the calling thread until Finish is called, with a dialog that
 * appears after a delay if the work still runs. Run picks the loop's event filter from the
 * dialog's visibility, so Show quits the loop merely to have it entered again with user input let
 * through. Only m_finished ends Run, which therefore returns at once when Finish came first.
 */
#include "MibProgress.h"

#include "PlainProgressLabel.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <limits>

namespace {

// Work that takes longer than this shows its progress.
constexpr int ProgressDelayMs = 400;

} // namespace

MibProgress::MibProgress(QWidget* parent, const QString& title, const QString& text, bool cancellable)
{
    // Only a GUI thread shows progress; elsewhere the work just runs to its end.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return;
    m_dialog = std::make_unique<QProgressDialog>(parent);
    PlainProgressLabel(m_dialog.get());
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Otherwise the dialog would reset and hide itself on reaching its maximum, while the work may
    // still go on.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // Keeps the dialog's own timer from showing it: Show must do that, because the loop has to be
    // restarted at the same moment.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->setRange(0, 0);
    m_dialog->setLabelText(text);
    if (cancellable)
        m_dialog->setCancelButtonText(tr("Отмена"));
    else
        m_dialog->setCancelButton(nullptr);
    m_dialog->hide();
    connect(m_dialog.get(), &QProgressDialog::canceled, this, [this, cancellable] {
        // Escape or the window's close button cancels even without a cancel button, and the dialog
        // then hides. Showing it again waits for the next event loop pass, after that hiding is
        // over.
        if (cancellable)
            emit Cancelled();
        else
            QTimer::singleShot(0, this, &MibProgress::Show);
    });
    QTimer::singleShot(ProgressDelayMs, this, &MibProgress::Show);
}

MibProgress::~MibProgress() = default;

void MibProgress::SetProgress(int value, int maximum, const QString& text)
{
    if (!m_dialog || m_finished)
        return;
    m_dialog->setRange(0, maximum);
    m_dialog->setValue(value);
    m_dialog->setLabelText(text);
}

void MibProgress::Run()
{
    QEventLoop loop;
    m_loop = &loop;
    while (!m_finished)
        loop.exec(m_dialog && m_dialog->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_loop = nullptr;
    m_dialog.reset();
}

void MibProgress::Finish()
{
    m_finished = true;
    if (m_loop)
        m_loop->quit();
}

void MibProgress::Show()
{
    if (m_finished || !m_dialog)
        return;
    m_dialog->show();
    // Serve the operator's input from now on: the dialog keeps it to itself.
    if (m_loop)
        m_loop->quit();
}
