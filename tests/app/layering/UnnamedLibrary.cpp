// Named: the settings store. Not named: the SNMP service.
#include "CSettings.h"
#include "CSnmp.h"
