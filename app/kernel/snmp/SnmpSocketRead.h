#pragma once

// Hands one ready socket to its Net-SNMP session. Uses the library's large descriptor
// sets, so a socket numbered beyond FD_SETSIZE is read like any other.
// The caller holds SnmpLibrary::Mutex().
void SnmpSocketRead(void* session, int socket);
