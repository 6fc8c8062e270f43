#pragma once

#include "SnmpTarget.h"
#include "SnmpUserKeys.h"

#include <QString>

struct snmp_session;
struct snmp_pdu;

// Opens and closes the library's sessions of one request. Callers hold
// SnmpLibrary::Mutex(). Nothing here waits for the network: an SNMPv3 agent's engine is
// asked for by a probe of its own (OpenProbe), and the session of the request itself
// is opened only once the engine and the user's keys are known.
class SnmpSession
{
public:
    using Callback = int (*)(int operation, snmp_session* session, int requestId, snmp_pdu* pdu, void* magic);

    // The session of a request; for SNMPv3, with the agent's engine ID and the user's
    // keys for it. Null on failure, with the reason in `error`.
    static void* Open(const SnmpTarget& target, const QByteArray& engineId, const SnmpUserKeys& keys, Callback callback,
                      void* magic, QString* error);
    // An SNMPv3 session to the target without user and security, for the probe that asks
    // the agent for its engine ID.
    static void* OpenProbe(const SnmpTarget& target, Callback callback, void* magic, QString* error);
    // Sends the probe; the agent's report carries its engine ID. False when not sent.
    static bool SendProbe(void* session, Callback callback, void* magic);
    static void Close(void* session);
    // The session's socket, or -1.
    static int Socket(void* session);
    // The library's text for its last error on this session.
    static QString ErrorText(void* session);
    // "address:port", by which agents are told apart.
    static QString Peer(const SnmpTarget& target);
};
