#pragma once

class QDialog;

// Takes the close button off a dialog's title bar. Qt implies the system menu from a close
// button, so both go; Escape still rejects the dialog.
void RemoveCloseButton(QDialog* dialog);
