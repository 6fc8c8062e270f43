#pragma once

#include "SnmpTarget.h"
#include "SnmpValue.h"

#include <QElapsedTimer>
#include <QList>

// One request on its way to an SNMP thread, and what came back for it.
struct SnmpRequest
{
    enum Kind
    {
        Get,
        Walk,
        Set
    };

    Kind kind = Get;
    int callbackId = 0;
    quint64 uid = 0;
    SnmpTarget target;
    QList<SnmpValue> bindings;
    // Requests made before the last CancelAllRequests are dropped unanswered.
    quint64 generation = 0;
    // Walks: the walk's entry in the walk registry, the values stored so far and the
    // time since the walk started.
    int walkId = 0;
    qint64 walkValues = 0;
    QElapsedTimer walkTimer;
};

struct SnmpReply
{
    static SnmpReply Failed(const SnmpTarget& target, const QString& text)
    {
        SnmpReply reply;
        reply.reason = Failure;
        reply.sourceAddress = target.address;
        reply.failureText = text;
        return reply;
    }

    static SnmpReply TimedOut(const SnmpTarget& target)
    {
        SnmpReply reply;
        reply.reason = Timeout;
        reply.sourceAddress = target.address;
        return reply;
    }

    enum Reason
    {
        Answer,
        Timeout,
        // The library could not open, send or authenticate: ends with result 2.
        Failure
    };

    Reason reason = Answer;
    int command = 0;
    long errorStatus = 0;
    long errorIndex = 0;
    QList<SnmpValue> bindings;
    QString sourceAddress;
    QString failureText;
};
