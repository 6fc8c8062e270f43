/*
 * Defines the one logging category that the events' diagnostics share.
 */
#include "EventsLogging.h"

Q_LOGGING_CATEGORY(lcEvents, "quaxel.events")
