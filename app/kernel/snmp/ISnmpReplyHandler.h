#pragma once

#include "SnmpRequest.h"
#include "SnmpTrapMessage.h"

#include <functional>

// Receives what the SNMP threads got from the library, on those threads, with the
// library's lock released.
class ISnmpReplyHandler
{
public:
    // Sends the next request of a walk on the session of the reply, at once; false when
    // the library refused it. Called at most once per reply.
    using SendNext = std::function<bool(const SnmpRequest& next)>;

    // A reply to `request`. A walk that goes on sends its next request through `sendNext`
    // as soon as it knows it, so that the agent works on it while this reply's values are
    // stored and announced; without that call the request is over.
    virtual void OnReply(const SnmpRequest& request, const SnmpReply& reply, const SendNext& sendNext) = 0;
    // False for requests made before the last cancellation: they end unanswered.
    virtual bool IsCurrent(const SnmpRequest& request) = 0;
    virtual void OnTrap(const SnmpTrapMessage& trap) = 0;

protected:
    ~ISnmpReplyHandler() = default;
};
