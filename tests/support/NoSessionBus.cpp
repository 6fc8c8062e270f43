/*
 * Clears the variables, then points the runtime folder at a temporary one.
 */
#include "NoSessionBus.h"

#include <QFile>

NoSessionBus::NoSessionBus()
{
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        qunsetenv(name);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}
