// The entry point the host resolves by name. The key that update files are checked
// with is a build setting (FENDRAL_UPDATE_PUBLIC_KEY, base64 of the raw Ed25519 key).
#include "CModule.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

#include <new>

QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    if (!params || !params->kernel)
        return nullptr;
    return new (std::nothrow) CModule(params->kernel, QByteArray::fromBase64(FENDRAL_UPDATE_PUBLIC_KEY));
}
