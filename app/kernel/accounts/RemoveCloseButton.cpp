/*
 * Rewrites a dialog's window flags so that its title bar has no close button.
 */
#include "RemoveCloseButton.h"

#include <QDialog>

void RemoveCloseButton(QDialog* dialog)
{
    // Qt hides a visible window when its flags change, so this belongs before the dialog is shown.
    dialog->setWindowFlags((dialog->windowFlags() | Qt::CustomizeWindowHint)
                           & ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
}
