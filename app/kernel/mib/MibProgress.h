#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QEventLoop;
class QProgressDialog;
class QWidget;

// Keeps the calling thread serving its events while work runs elsewhere, and on the GUI
// thread shows a modal progress dialog when the work takes a while. Until the dialog is
// up, the operator's input waits: nothing else may start meanwhile.
class MibProgress : public QObject
{
    Q_OBJECT

public:
    // Without `cancellable` the dialog has no cancel button and cannot be closed.
    MibProgress(QWidget* parent, const QString& title, const QString& text, bool cancellable);
    ~MibProgress() override;

    // A zero maximum shows a busy bar.
    void SetProgress(int value, int maximum, const QString& text);
    // Returns once Finish has been called.
    void Run();
    void Finish();

signals:
    // The operator cancelled; the work is expected to end and call Finish.
    void Cancelled();

private:
    void Show();

    std::unique_ptr<QProgressDialog> m_dialog;
    QEventLoop* m_loop = nullptr;
    bool m_finished = false;
};
