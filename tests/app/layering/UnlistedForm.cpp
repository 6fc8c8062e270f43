// Listed: the about box's form. Not listed: the main window's.
#include "ui_AboutDlg.h"
#include "ui_MainWindow.h"
