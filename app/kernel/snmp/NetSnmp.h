#pragma once

// The one place that includes Net-SNMP's headers, in the order they need.
// clang-format off
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/snmp_transport.h>
#include <net-snmp/library/transform_oids.h>
#include <net-snmp/library/snmpusm.h>
// clang-format on
