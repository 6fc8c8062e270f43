#include "DialogGeometry.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>

namespace {

// The title bar's icon, buttons and margins, in lines of the title's font.
constexpr int TitleBarExtraLines = 7;

} // namespace

DialogGeometry::DialogGeometry(QObject* parent)
    : QObject(parent)
{
}

int DialogGeometry::TitleBarWidth(const QWidget* window)
{
    // Window managers draw titles in a bold variant of the desktop's font, as a rule.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(window->windowTitle()) + TitleBarExtraLines * metrics.height();
}

bool DialogGeometry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || event->spontaneous() || watched == m_showing)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    const bool placedByCaller = dialog->testAttribute(Qt::WA_Moved);
    {
        // The dialog sizes and places itself first (a message box only knows its size then).
        const QScopedValueRollback<QObject*> showing(m_showing, dialog);
        QCoreApplication::sendEvent(dialog, event);
    }
    const int placedWidth = dialog->width();
    FitTitle(dialog);
    // Widened, it stays centred where Qt put it.
    if (!placedByCaller && dialog->width() != placedWidth)
        dialog->move(dialog->x() - (dialog->width() - placedWidth) / 2, dialog->y());
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!placedByCaller && owner && (!owner->isVisible() || owner->isMaximized() || owner->isFullScreen()))
        CentreOnScreen(dialog);
    return true;
}

void DialogGeometry::FitTitle(QDialog* dialog)
{
    // A message box sizes itself on every change of its text.
    if (qobject_cast<QMessageBox*>(dialog))
        return;
    const int wanted = TitleBarWidth(dialog);
    if (dialog->width() >= wanted)
        return;
    dialog->setMaximumWidth(qMax(dialog->maximumWidth(), wanted));
    dialog->setMinimumWidth(wanted);
    dialog->resize(wanted, dialog->heightForWidth(wanted) > 0 ? qMax(dialog->height(), dialog->heightForWidth(wanted))
                                                              : dialog->height());
}

void DialogGeometry::CentreOnScreen(QDialog* dialog)
{
    const QWidget* owner = dialog->parentWidget()->window();
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog->move(frame.topLeft());
}
