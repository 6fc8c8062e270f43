#pragma once

#include <QStringList>

class QAction;

// One action a module offers.
struct ActionDesc
{
    // Must be a CBaseAction.
    QAction* action = nullptr;
    // Object names of the main window's menus and toolbars that show it; empty shows it nowhere.
    QStringList places;
    // Position key: positive from the start, negative from the end, 0 unordered.
    int order = 0;
};
