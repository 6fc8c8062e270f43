// The entry point the module host resolves by name.
#include "CConfigModule.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    if (!params || !params->kernel)
        return nullptr;
    return new CConfigModule(params->kernel);
}
