#pragma once

#include "SnmpRequest.h"
#include "SnmpTrapMessage.h"

#include <optional>

// Receives what the SNMP threads got from the library, on those threads, with the
// library's lock released.
class ISnmpReplyHandler
{
public:
    // A reply to `request`; returns the next request of a walk, to be sent on the same
    // session, or nothing when the request is over.
    virtual std::optional<SnmpRequest> OnReply(const SnmpRequest& request, const SnmpReply& reply) = 0;
    // The next request of a walk could not be sent.
    virtual void OnContinuationRefused(const SnmpRequest& request) = 0;
    // False for requests made before the last cancellation: they end unanswered.
    virtual bool IsCurrent(const SnmpRequest& request) = 0;
    virtual void OnTrap(const SnmpTrapMessage& trap) = 0;

protected:
    ~ISnmpReplyHandler() = default;
};
