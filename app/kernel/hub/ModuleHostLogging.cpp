/*
 * Defines the logging category that the module-loading code writes to.
 */
#include "ModuleHostLogging.h"

Q_LOGGING_CATEGORY(lcModules, "quaxel.modules")
