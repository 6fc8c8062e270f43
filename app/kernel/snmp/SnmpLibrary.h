#pragma once

#include <QMutex>

// Net-SNMP's library is not thread-safe here: every call into it runs under Mutex().
class SnmpLibrary
{
public:
    // Initialises the library once per process (no MIB loading, no persistent state).
    static void Init();
    static QMutex& Mutex();
};
