/*
 * Turns each service operation into a log entry: the public operations pass their name and
 * arguments to Record(), which appends under the mutex, and Calls() or CallsOf() copy the log out.
 * No answer signal follows, so a test that needs one emits it itself. ClearCalls() empties the log
 * but leaves the read ids counting on.
 */
#include "FakeSnmp.h"

#include <QMutexLocker>

bool FakeSnmp::StartAsyncRead(quint64 apparatUID, QString oid, int session, bool quiet)
{
    Record(QStringLiteral("StartAsyncRead"), {apparatUID, oid, session, quiet});
    return startResult;
}

quint64 FakeSnmp::StartIdentifiedRead(quint64 apparatUID, QString oid, int session, bool quiet)
{
    Record(QStringLiteral("StartAsyncRead"), {apparatUID, oid, session, quiet});
    if (!startResult)
        return 0;
    // Locked only after Record() has released the same mutex, which is not recursive: holding it
    // across that call would deadlock. A refused read returns earlier and uses up no id.
    QMutexLocker locker(&m_mutex);
    return ++m_lastReadId;
}

bool FakeSnmp::StartAsyncReadNext(quint64 apparatUID, QString oid, int session)
{
    Record(QStringLiteral("StartAsyncReadNext"), {apparatUID, oid, session});
    return startResult;
}

bool FakeSnmp::StartAsyncWrite(quint64 apparatUID, QString oid, QVariant value)
{
    Record(QStringLiteral("StartAsyncWrite"), {apparatUID, oid, value});
    return startResult;
}

void FakeSnmp::StopAsyncReadNext(quint64 apparatUID)
{
    Record(QStringLiteral("StopAsyncReadNext"), {apparatUID});
}

void FakeSnmp::SetTrapListenPort(int port)
{
    Record(QStringLiteral("SetTrapListenPort"), {port});
}

void FakeSnmp::CancelAllRequests()
{
    Record(QStringLiteral("CancelAllRequests"), {});
}

QList<FakeSnmp::Call> FakeSnmp::Calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QList<FakeSnmp::Call> FakeSnmp::CallsOf(const QString& operation) const
{
    QMutexLocker lock(&m_mutex);
    QList<Call> matching;
    for (const Call& call : m_calls) {
        if (call.operation == operation)
            matching.append(call);
    }
    return matching;
}

void FakeSnmp::ClearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

int FakeSnmp::ConnectionsTo(const char* signal) const
{
    // receivers() is protected in QObject, so tests need this way in.
    return receivers(signal);
}

void FakeSnmp::Record(const QString& operation, const QVariantList& arguments)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append({operation, arguments});
}
