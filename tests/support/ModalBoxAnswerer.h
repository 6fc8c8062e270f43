#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

// Answers modal windows that a tested code path opens, so dialog paths run unattended.
// Message boxes are recorded (title, text) and answered with a chosen button; any other
// modal widget goes to a handler.
class ModalBoxAnswerer : public QObject
{
    Q_OBJECT
public:
    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        Qt::TextFormat textFormat = Qt::AutoText;
        // Null for a box without parent.
        QWidget* parent = nullptr;
        // Where the box stood on the screen.
        QRect frame;
    };

    explicit ModalBoxAnswerer(QObject* parent = nullptr);

    // The next `count` message boxes are answered with `button`.
    void AnswerBoxes(QMessageBox::StandardButton button, int count = 1);
    // The very next message box is answered with `button`, before any answers queued earlier.
    void AnswerNextBox(QMessageBox::StandardButton button);
    // The next modal widget that is not a message box goes to `handler`, which must close it.
    void HandleNextDialog(std::function<void(QWidget*)> handler);
    // The same for the next modal widget of that object name only; others (a progress
    // dialog on the way) are left alone.
    void HandleNextDialog(const QString& objectName, std::function<void(QWidget*)> handler);

    // Runs the event loop until a box of its own, queued behind everything queued so far,
    // has come and been closed: whatever that work was to open has opened by then. The box
    // is neither recorded nor answered from the queued answers. False when it never came.
    bool PassBarrier();

    const QList<Seen>& SeenBoxes() const { return m_seen; }
    void Clear() { m_seen.clear(); }
    // Forgets the answers and handlers not used yet.
    void ClearAnswers()
    {
        m_answers.clear();
        m_handlers.clear();
    }

private:
    void Poll();

    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_answers;
    struct Handler
    {
        QString objectName;
        std::function<void(QWidget*)> handle;
    };
    QList<Handler> m_handlers;
    QList<Seen> m_seen;
    QPointer<QWidget> m_handled;
};
