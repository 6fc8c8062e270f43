#pragma once

#include "SnmpTarget.h"

#include <QString>

struct snmp_session;
struct snmp_pdu;

// Opens and closes one library session to one target. Callers hold SnmpLibrary::Mutex().
// Each request gets a session of its own, so credentials never outlive their request.
class SnmpSession
{
public:
    using Callback = int (*)(int operation, snmp_session* session, int requestId, snmp_pdu* pdu, void* magic);

    // Null on failure, with the library's text in `error`; `timedOut` tells a failed
    // SNMPv3 engine discovery (which happens here, blocking for up to the target's
    // time-out and retries) from other failures.
    static void* Open(const SnmpTarget& target, Callback callback, void* magic, QString* error, bool* timedOut);
    // Closes the session and forgets the SNMPv3 user keys it made.
    static void Close(void* session);
    // The session's socket, or -1.
    static int Socket(void* session);
    // The library's text for its last error on this session.
    static QString ErrorText(void* session);
};
