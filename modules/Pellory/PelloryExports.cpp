/*
 * Creates the module for the host, or returns null without parameters or memory for it.
 */
#include "CPelloryModule.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

#include <new>

QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    if (!params)
        return nullptr;
    return new (std::nothrow) CPelloryModule(params->kernel);
}
