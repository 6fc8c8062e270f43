/*
 * Defines the category under the name by which logging rules switch it.
 */
#include "UpdatesLogging.h"

Q_LOGGING_CATEGORY(lcUpdates, "quaxel.updates")
