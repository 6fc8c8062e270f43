#pragma once

// How the events log treats an event of a type.
struct EventLoggingRules
{
    // 0 never added; 1 always added; 2 added only when the log holds no
    // unconfirmed event of the same type from the same source.
    int addMode = 0;
    // Adding the event confirms earlier events.
    bool confirmEarlier = false;
    // Which earlier events: 0 same type, 1 all types, 2 the types listed in
    // EventTypeProperties::identifiersToConfirm.
    int confirmTypes = 0;
    bool sameSourceOnly = true;
};
