#include "SnmpSocketRead.h"

#include "NetSnmp.h"

#include <net-snmp/library/large_fd_set.h>

void SnmpSocketRead(void* session, int socket)
{
    netsnmp_large_fd_set ready;
    netsnmp_large_fd_set_init(&ready, socket + 1);
    NETSNMP_LARGE_FD_SET(socket, &ready);
    snmp_sess_read2(session, &ready);
    netsnmp_large_fd_set_cleanup(&ready);
}
