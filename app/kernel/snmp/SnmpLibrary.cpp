/*
 * Sets the SNMP library up once per process and owns the mutex that guards it.
 */
#include "SnmpLibrary.h"

#include "NetSnmp.h"
#include "SnmpLibraryLog.h"

#include <cstdlib>
#include <mutex>

void SnmpLibrary::Init()
{
    static std::once_flag once;
    // Callers that arrive during the first run wait for its end. The mutex is not recursive, so a
    // caller already holding it would deadlock here.
    std::call_once(once, [] {
        QMutexLocker lock(&Mutex());
        // Names and types come from our own MIB database; the library only moves bytes.
        setenv("MIBS", "", 1);
        // These options must be set before init_snmp, which would otherwise read configuration
        // files.
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_QUICK_PRINT, 1);
        netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT, NETSNMP_OID_OUTPUT_NUMERIC);
        SnmpLibraryLog::Install();
        init_snmp("quaxel");
    });
}

QMutex& SnmpLibrary::Mutex()
{
    static QMutex mutex;
    return mutex;
}
