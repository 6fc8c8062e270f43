#pragma once

#include <memory>

class QString;
class SuspendedProcess;

// Starts the shell on script, stopped until *handle is resumed; false when it could not
// be started (then *handle is unchanged).
bool StartScriptSuspended(const QString& script, std::unique_ptr<SuspendedProcess>* handle);
