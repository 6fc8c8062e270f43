// Listed: the settings dialog's form. Not listed: the main window's.
#include "ui_SettingsDialog.h"
#include "ui_MainWindow.h"
