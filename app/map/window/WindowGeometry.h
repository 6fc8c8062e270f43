#pragma once

#include <QObject>

class QDialog;
class QWidget;

// Where and how wide the windows of the program and its modules come up, watched for the
// whole application: wide enough for the title bar to show the whole title (up to two
// thirds of the screen), when shown and when the title changes; dialogs centred on the
// screen when the window they belong to is not shown yet (start-up boxes) or fills the
// screen (its size may not have reached it yet). Other dialogs keep Qt's placement over
// their parent.
class WindowGeometry : public QObject
{
    Q_OBJECT

public:
    explicit WindowGeometry(QObject* parent = nullptr);

    // The width a window needs for its title, the title bar's icon and buttons included.
    static int TitleBarWidth(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The top-level window with a title bar that the object is, else null.
    static QWidget* TitledWindow(QObject* object);
    // Widens the window for its title, keeping its centre unless placedByCaller.
    static void FitTitle(QWidget* window, bool placedByCaller);
    static void CentreOnScreen(QDialog* dialog);

    // The window whose show event is being passed on, so that it is not taken again.
    QObject* m_showing = nullptr;
};
