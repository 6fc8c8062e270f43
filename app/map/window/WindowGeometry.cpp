#include "WindowGeometry.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>

namespace {

// The title bar's icon, buttons and margins, in lines of the title's font: Openbox takes a
// little over seven, and window managers with wider buttons more.
constexpr int TitleBarExtraLines = 9;

// The available part of the window's screen; empty without a screen.
QRect ScreenArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

WindowGeometry::WindowGeometry(QObject* parent)
    : QObject(parent)
{
}

int WindowGeometry::TitleBarWidth(const QWidget* window)
{
    // Window managers draw titles in a bold variant of the desktop's font, as a rule.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(window->windowTitle()) + TitleBarExtraLines * metrics.height();
}

QWidget* WindowGeometry::TitledWindow(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog ? widget : nullptr;
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        QWidget* window = TitledWindow(watched);
        if (window && window->isVisible())
            FitTitle(window, false);
        return false;
    }
    if (event->type() != QEvent::Show || event->spontaneous() || watched == m_showing)
        return false;
    QWidget* window = TitledWindow(watched);
    if (!window)
        return false;
    const bool placedByCaller = window->testAttribute(Qt::WA_Moved);
    {
        // The window sizes and places itself first (a message box only knows its size then).
        const QScopedValueRollback<QObject*> showing(m_showing, window);
        QCoreApplication::sendEvent(window, event);
    }
    FitTitle(window, placedByCaller);
    auto* dialog = qobject_cast<QDialog*>(window);
    const QWidget* owner = dialog && dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!placedByCaller && owner && (!owner->isVisible() || owner->isMaximized() || owner->isFullScreen()))
        CentreOnScreen(dialog);
    return true;
}

void WindowGeometry::FitTitle(QWidget* window, bool placedByCaller)
{
    // A message box sizes itself on every change of its text.
    if (qobject_cast<QMessageBox*>(window) || window->isMaximized() || window->isFullScreen())
        return;
    // A longer title (a long device name) is left to the title bar to cut.
    const QRect screen = ScreenArea(window);
    const int wanted = screen.isEmpty() ? TitleBarWidth(window) : qMin(TitleBarWidth(window), screen.width() * 2 / 3);
    const int width = window->width();
    if (width >= wanted)
        return;
    window->setMaximumWidth(qMax(window->maximumWidth(), wanted));
    window->setMinimumWidth(wanted);
    const int height = window->heightForWidth(wanted);
    window->resize(wanted, qMax(window->height(), height));
    if (!placedByCaller)
        window->move(window->x() - (wanted - width) / 2, window->y());
}

void WindowGeometry::CentreOnScreen(QDialog* dialog)
{
    const QRect screen = ScreenArea(dialog->parentWidget()->window());
    if (screen.isEmpty())
        return;
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(screen.center());
    dialog->move(frame.topLeft());
}
