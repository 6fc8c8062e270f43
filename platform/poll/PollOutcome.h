#pragma once

// What one check tells about a device.
enum class PollOutcome
{
    // Nothing could be learnt (no ICMP socket, the SNMP service refused the request).
    Unjudged,
    Good,
    Bad,
};
