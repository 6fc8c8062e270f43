#pragma once

#include "SnmpTarget.h"
#include "SnmpUserKeys.h"

#include <QString>

struct snmp_session;
struct snmp_pdu;

// Opens and closes the library's sessions. Callers hold SnmpLibrary::Mutex(). Nothing
// here waits for the network: an SNMPv3 agent's engine is asked for by a probe on a
// session of its own (OpenProbe), and the session that carries requests is opened only
// once the engine and the user's keys are known.
class SnmpSession
{
public:
    using Callback = int (*)(int operation, snmp_session* session, int requestId, snmp_pdu* pdu, void* magic);
    // Sees every message the session received, `parsed` false when the library could not
    // take it (an SNMPv3 report from an engine the session does not know, among others).
    using ParseHook = void (*)(snmp_pdu* pdu, bool parsed, void* magic);

    enum class Failure
    {
        None,
        // No descriptor left for a socket: the session may be opened later.
        Descriptors,
        Other
    };

    // The session of a target; for SNMPv3, with the agent's engine ID and the user's
    // keys for it. Every message it receives passes `hook` with `magic`. Null on failure,
    // with the reason in `error` and its kind in `failure`.
    static void* Open(const SnmpTarget& target, const QByteArray& engineId, const SnmpUserKeys& keys, ParseHook hook,
                      void* magic, QString* error, Failure* failure);
    // An SNMPv3 session to the target without user and security, for the probe that asks
    // the agent for its engine ID; with `retries` in place of the target's.
    static void* OpenProbe(const SnmpTarget& target, int retries, QString* error, Failure* failure);
    // Sends the probe; the agent's report carries its engine ID. False when not sent.
    static bool SendProbe(void* session, Callback callback, void* magic);
    static void Close(void* session);
    // The session's socket, or -1.
    static int Socket(void* session);
    // The library's text for its last error on this session.
    static QString ErrorText(void* session);
    // "address:port", "[IPv6 address]:port" for IPv6, by which agents are told apart.
    static QString Peer(const SnmpTarget& target);
    // Tells apart the targets that need sessions of their own: address, port, version,
    // credentials, time-out and retries.
    static QByteArray Key(const SnmpTarget& target);
};
