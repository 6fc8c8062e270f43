// The Gravost module's entry point.
#include "CPluginObject.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

#include <new>

// Gives null without params or when the allocation fails; otherwise each call creates a new
// object.
QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    if (!params)
        return nullptr;
    return new (std::nothrow) CPluginObject(params->kernel);
}
