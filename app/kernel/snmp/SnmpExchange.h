#pragma once

#include "SnmpRequest.h"

#include <QByteArray>
#include <QList>

class SnmpWorker;
struct SnmpPooledSession;
struct snmp_pdu;

// One request in a request session, from its submission until its outcome is handed on.
// Used under SnmpLibrary::Mutex() only.
struct SnmpExchange
{
    SnmpWorker* worker = nullptr;
    SnmpRequest request;
    // Its target's session key (SnmpSession::Key).
    QByteArray key;
    // The pooled session it waits for or was sent on; null while it waits for one.
    SnmpPooledSession* session = nullptr;
    // A library request with this exchange as its callback data is out; `pdu` is the
    // library's while it is.
    bool inLibrary = false;
    snmp_pdu* pdu = nullptr;
    // Outcomes not yet handed on, in the order they came.
    QList<SnmpReply> replies;
    bool queuedForDelivery = false;
    // SNMPv3: the engine the request failed on, to be asked for anew by a probe. When the
    // probe finds that engine again, `onSameEngine` ends the request.
    bool waitsForProbe = false;
    QByteArray failedEngine;
    SnmpReply onSameEngine;
    // SNMPv3: the request waited for a probe; its next send follows that probe, and one
    // that follows a probe does not lead to another.
    bool probed = false;
    bool sentAfterProbe = false;
};
