// Listed: the settings dialog's form. Not listed: the main window's.
#include "ui_MainWindow.h"
#include "ui_SettingsDialog.h"
