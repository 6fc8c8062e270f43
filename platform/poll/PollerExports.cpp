// The entry point the host resolves by name.
#include "CPollModule.h"
#include "IKernel.h"
#include "IcmpSocketOpener.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

#include <new>

// Makes the poll module over the system's ICMP sockets, or returns null when params, kernel, SNMP
// service or settings are missing.
QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    if (!params || !params->kernel || !params->kernel->GetSNMP() || !params->kernel->GetSettings())
        return nullptr;
    return new (std::nothrow) CPollModule(params->kernel, std::make_unique<IcmpSocketOpener>());
}
