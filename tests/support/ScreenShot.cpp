/*
 * Saves a PNG when the environment variable names a folder; otherwise it returns at once, without
 * the wait.
 */
#include "ScreenShot.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

void ScreenShot::Take(const QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUAXEL_TEST_SCREENSHOTS");
    if (folder.isEmpty() || !window)
        return;
    // The display draws the window after it is mapped.
    QTest::qWait(300);
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QDir().mkpath(folder);
    // Window id 0 grabs the whole screen, so other windows on it appear too.
    screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
