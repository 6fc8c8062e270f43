/*
 * Passes script to /bin/sh as its argument, so the file needs no execute bit, and gives the caller
 * ownership of the stopped process.
 */
#include "StartScriptSuspended.h"

#include "SuspendedProcess.h"

#include <QString>

bool StartScriptSuspended(const QString& script, std::unique_ptr<SuspendedProcess>* handle)
{
    std::unique_ptr<SuspendedProcess> process = SuspendedProcess::Start(QStringLiteral("/bin/sh"), {script});
    if (!process)
        return false;
    *handle = std::move(process);
    return true;
}
