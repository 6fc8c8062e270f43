#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The SNMP service. Requests name a device by its UID; their outcomes arrive as signals
// emitted on the service's own thread (the GUI's), traps on the SNMP trap thread.
// Result: 0 success, 1 time-out, 2 other failure.
class ISNMP : public QObject
{
    Q_OBJECT

public:
    // GET of one OID on session 0 or 1; quiet raises no time-out or error event.
    // True when the request left.
    virtual bool StartAsyncRead(quint64 apparatUID, QString oid, int session, bool quiet) = 0;
    // Walk of the subtree under oid on session 0 or 1; one walk per device at a time.
    virtual bool StartAsyncReadNext(quint64 apparatUID, QString oid, int session) = 0;
    // SET of one OID, the value converted by the OID's MIB type.
    virtual bool StartAsyncWrite(quint64 apparatUID, QString oid, QVariant value) = 0;
    // The device's running walk ends silently at its next answer.
    virtual void StopAsyncReadNext(quint64 apparatUID) = 0;
    virtual void SetTrapListenPort(int port) = 0;
    // Cancelled requests get no signal.
    virtual void CancelAllRequests() = 0;
    // Added after the operations plug-ins were built against, so that their slots stay.
    // The GET of StartAsyncRead; the request's id, never 0, which its AsyncReadIdentified
    // carries, or 0 when the request did not leave.
    virtual quint64 StartIdentifiedRead(quint64 apparatUID, QString oid, int session, bool quiet) = 0;
    ~ISNMP() override = default;

signals:
    void AsyncReadDone(quint64 ApparatUID, int Result);
    // Additionally for a GET of sysObjectID.0.
    void AsyncSNMPPollReadDone(quint64 ApparatUID, int Result);
    // One walked value was stored into the device; Result is always 0.
    void AsyncReadNext(quint64 ApparatUID, int Result);
    void AsyncReadNextDone(quint64 ApparatUID, int Result);
    void AsyncWriteDone(quint64 ApparatUID, int Result);
    // One variable of an accepted trap was stored into the device under Oid.
    void Trap(quint64 ApparatUID, QString Oid);
    // Right after AsyncReadDone, with the id of the GET that ended: a requester tells its
    // own GET from another part's of the same device.
    void AsyncReadIdentified(quint64 ApparatUID, quint64 RequestId, int Result);
};
