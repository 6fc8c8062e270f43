// The entry point the host resolves by name.
#include "CPluginObject.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

#include <new>

QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    if (!params)
        return nullptr;
    return new (std::nothrow) CPluginObject(params->kernel);
}
