// Named: the MIB database, which uses the SNMP value helpers privately.
#include "CSMIData.h"
#include "SnmpOctets.h"
