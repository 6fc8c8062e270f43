#pragma once

#include <QObject>

class QDialog;
class QWidget;

// Where and how wide the program's dialogs come up, for every dialog of the program and
// its modules as it is shown: wide enough for the title bar to show its whole title, and
// centred on the screen when the window it belongs to is not shown yet (start-up boxes)
// or fills the screen (its size may not have reached it yet). Other dialogs keep Qt's
// placement over their parent.
class DialogGeometry : public QObject
{
    Q_OBJECT

public:
    explicit DialogGeometry(QObject* parent = nullptr);

    // The width a window needs for its title, the title bar's icon and buttons included.
    static int TitleBarWidth(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void FitTitle(QDialog* dialog);
    static void CentreOnScreen(QDialog* dialog);

    // The dialog whose show event is being passed on, so that it is not taken again.
    QObject* m_showing = nullptr;
};
