#pragma once

#include <QString>

class IKernel;

// What a module receives when it is created; lives only for that call.
struct ModuleParams
{
    IKernel* kernel = nullptr;
    // Absolute path of the module's library file.
    QString libraryPath;
};
