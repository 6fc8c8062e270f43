#pragma once

#include <QList>

class CBaseAction;
class QWidget;

// The host side of the module-action protocol, run by the main window's slot
// OnUpdateActionUserProperties after a module action fired (its OnExecute has set its flag).
// The flagged action has its flag cleared; every other action gets OnContextChanged. Any count
// of flagged actions but one is a module fault, shown to its developer in a critical box
// parented to `window`. Returns that count.
int RunModuleActionHook(QWidget* window, const QList<CBaseAction*>& actions);
