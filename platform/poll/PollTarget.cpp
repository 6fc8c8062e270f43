/*
 * Gathers from an item's parameters the values a check depends on, so that two snapshots can be
 * compared.
 */
#include "PollTarget.h"

#include "ItemParams.h"

PollTarget PollTarget::FromParams(const ItemParams& params)
{
    // A field not copied here keeps its default in both snapshots, and operator== would miss its
    // change.
    PollTarget target;
    target.pollType = params.pollType;
    target.address = params.address;
    target.snmpPort = params.snmpPort;
    target.readVersion = params.readVersion;
    target.readCommunity = params.readCommunity;
    target.contextEngineID = params.contextEngineID;
    target.contextName = params.contextName;
    target.authProtocol = params.authProtocol;
    target.privProtocol = params.privProtocol;
    target.noAuthSecurityName = params.noAuthSecurityName;
    target.authSecurityName = params.authSecurityName;
    target.authPassword = params.authPassword;
    target.privPassword = params.privPassword;
    return target;
}
