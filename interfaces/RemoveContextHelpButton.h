#pragma once

class QWidget;

// Takes the "?" button off a dialog's title bar; dialogs call it once, after
// their form is set up and before they are shown.
void RemoveContextHelpButton(QWidget *dialog);
