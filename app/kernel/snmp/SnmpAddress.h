#pragma once

class QHostAddress;

// Whether a device's address names one host that a request may be sent to.
class SnmpAddress
{
public:
    enum Kind
    {
        // One host's address.
        Host,
        // None set: 0.0.0.0 or ::, which would reach this host's own agent.
        Unset,
        // Many hosts or none: a broadcast, a multicast group or the rest of 0.0.0.0/8.
        NotOneHost
    };

    static Kind Classify(const QHostAddress& address);
};
