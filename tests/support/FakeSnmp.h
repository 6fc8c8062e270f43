#pragma once

#include "ISNMP.h"

#include <QList>
#include <QMutex>
#include <QVariantList>

// An SNMP service for tests: every operation is recorded with its arguments, the
// Start* operations answer `startResult`, nothing is sent. Signals can be emitted by
// the test itself to play the service's answers.
class FakeSnmp : public ISNMP
{
    Q_OBJECT
public:
    struct Call
    {
        QString operation;
        QVariantList arguments;
    };

    bool startResult = true;

    bool StartAsyncRead(quint64 apparatUID, QString oid, int session, bool quiet) override;
    // Recorded as a StartAsyncRead; the ids count from 1, 0 when startResult is false.
    quint64 StartIdentifiedRead(quint64 apparatUID, QString oid, int session, bool quiet) override;
    bool StartAsyncReadNext(quint64 apparatUID, QString oid, int session) override;
    bool StartAsyncWrite(quint64 apparatUID, QString oid, QVariant value) override;
    void StopAsyncReadNext(quint64 apparatUID) override;
    void SetTrapListenPort(int port) override;
    void CancelAllRequests() override;

    // Thread-safe copies of what was recorded, in call order.
    QList<Call> Calls() const;
    QList<Call> CallsOf(const QString& operation) const;
    void ClearCalls();
    // Connections to one of the service's signals (given as SIGNAL(...)), counted by the
    // service's own meta-object, as its emissions find them.
    int ConnectionsTo(const char* signal) const;

private:
    void Record(const QString& operation, const QVariantList& arguments);

    mutable QMutex m_mutex;
    QList<Call> m_calls;
    quint64 m_lastReadId = 0;
};
