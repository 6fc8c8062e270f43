/*
 * Polls for the active modal widget from a timer, which keeps firing inside the nested event loop
 * of an exec(), so a blocked test can be let go. Message boxes use up the answer queue and other
 * modal widgets the handler queue, both from the front. A window for which nothing is queued stays
 * open and is looked at again on the next tick.
 */
#include "ModalBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <memory>

namespace {

const QString BarrierName = QStringLiteral("ModalBoxAnswererBarrier");

} // namespace

ModalBoxAnswerer::ModalBoxAnswerer(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalBoxAnswerer::Poll);
    m_timer.start();
}

void ModalBoxAnswerer::AnswerBoxes(QMessageBox::StandardButton button, int count)
{
    for (int i = 0; i < count; ++i)
        m_answers.append(button);
}

void ModalBoxAnswerer::AnswerNextBox(QMessageBox::StandardButton button)
{
    m_answers.prepend(button);
}

void ModalBoxAnswerer::HandleNextDialog(std::function<void(QWidget*)> handler)
{
    m_handlers.append({QString(), std::move(handler)});
}

void ModalBoxAnswerer::HandleNextDialog(const QString& objectName, std::function<void(QWidget*)> handler)
{
    m_handlers.append({objectName, std::move(handler)});
}

bool ModalBoxAnswerer::PassBarrier()
{
    // Shared with the timer's closure, which may still run after the wait has timed out and this
    // function has returned.
    const auto passed = std::make_shared<bool>(false);
    QTimer::singleShot(0, this, [passed] {
        QMessageBox box(QMessageBox::NoIcon, BarrierName, BarrierName, QMessageBox::Ok);
        box.setObjectName(BarrierName);
        box.exec();
        *passed = true;
    });
    return QTest::qWaitFor([passed] { return *passed; }, 10000);
}

void ModalBoxAnswerer::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A window already dealt with may still be active on the next tick; skipping it keeps it from
    // using up a second answer.
    if (!modal || modal == m_handled || !modal->isVisible())
        return;
    if (modal->objectName() == BarrierName) {
        m_handled = modal;
        qobject_cast<QDialog*>(modal)->accept();
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (m_answers.isEmpty())
            return;
        m_handled = box;
        m_seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat(),
                       box->parentWidget(), box->frameGeometry()});
        const QMessageBox::StandardButton answer = m_answers.takeFirst();
        QAbstractButton* button = box->button(answer);
        // A box without the chosen button is rejected, so it closes all the same.
        if (button)
            button->click();
        else
            box->reject();
        return;
    }
    if (m_handlers.isEmpty())
        return;
    const QString& wanted = m_handlers.first().objectName;
    // Only the first handler is compared: while it waits for its name, those queued behind it wait
    // too.
    if (!wanted.isEmpty() && modal->objectName() != wanted)
        return;
    m_handled = modal;
    m_handlers.takeFirst().handle(modal);
}
