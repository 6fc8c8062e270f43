/*
 * Puts the program's name before a parentless window's title.
 */
#include "PrefixParentlessTitle.h"

#include <QWidget>

void PrefixParentlessTitle(QWidget* window)
{
    if (window && !window->parentWidget())
        window->setWindowTitle(QStringLiteral("Quaxel - ") + window->windowTitle());
}
