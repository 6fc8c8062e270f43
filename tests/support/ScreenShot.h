#pragma once

#include <QString>

class QWidget;

// A picture of the whole screen while a window is shown, for looking at layouts under a
// real display (run a test under Xvfb with QT_QPA_PLATFORM=xcb): written as <name>.png
// into the folder that QUAXEL_TEST_SCREENSHOTS names, and not at all without it.
class ScreenShot
{
public:
    static void Take(const QWidget* window, const QString& name);
};
