/*
 * Clears one window flag; setWindowFlags would hide a dialog already shown.
 */
#include "RemoveContextHelpButton.h"

#include <QWidget>

void RemoveContextHelpButton(QWidget *dialog)
{
    if (dialog == nullptr)
        return;
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
}
