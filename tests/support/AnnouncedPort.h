#pragma once

#include <QtGlobal>

class QProcess;

// The port a test server started by the tests announces with its first output line,
// "PORT <n>"; 0 when it did not come up within the time.
quint16 AnnouncedPort(QProcess* server, int timeoutMs = 20000);
