#pragma once

#include "ActionDesc.h"

#include <QList>

struct UiParams;

// Implemented by every optional module; the vtable order is shared with the modules' builds.
class IModule
{
public:
    // The main window is closing; the module stops its work and saves what it must.
    virtual void Shutdown() = 0;
    // Appends the module's actions; the list is empty when passed.
    virtual void GetActions(QList<ActionDesc>* actions) = 0;
    virtual void CreatePages(UiParams* tabs) = 0;
    virtual ~IModule() = default;
};
