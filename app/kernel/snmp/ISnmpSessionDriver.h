#pragma once

#include "SnmpRequest.h"
#include "SnmpSession.h"

#include <QString>

struct SnmpExchange;
struct SnmpPooledSession;

// What the life cycle of a request session's library sessions asks of the request
// session: the library's sessions opened, probed and closed, requests sent, and outcomes
// handed on. Called under SnmpLibrary::Mutex().
class ISnmpSessionDriver
{
public:
    // Library sessions that may be open at once (SnmpSessionPool::Limit()).
    virtual int SessionLimit() const = 0;
    // An SNMPv3 probe's library session for the session's target, with `retries`. Null on
    // failure, with the reason in `error` and its kind in `failure`.
    virtual void* OpenProbe(SnmpPooledSession* session, int retries, QString* error, SnmpSession::Failure* failure) = 0;
    // The library session that carries the session's requests (SNMPv3: with its engine
    // and keys). Null on failure, as OpenProbe.
    virtual void* Open(SnmpPooledSession* session, QString* error, SnmpSession::Failure* failure) = 0;
    // Sends the probe on the session's library session; false, with the reason in
    // `error`, when not sent.
    virtual bool SendProbe(SnmpPooledSession* session, QString* error) = 0;
    // What is still out on the library session ends, told at once, as a time-out.
    virtual void Close(void* librarySession) = 0;
    // Sends the request on a session that takes requests.
    virtual void Send(SnmpExchange* exchange, SnmpPooledSession* session) = 0;
    // Ends the request with `reply`.
    virtual void Finish(SnmpExchange* exchange, const SnmpReply& reply) = 0;

protected:
    ~ISnmpSessionDriver() = default;
};
