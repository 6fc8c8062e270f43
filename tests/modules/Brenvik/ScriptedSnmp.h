#pragma once

#include "FakeSnmp.h"

#include <QHash>
#include <QMutex>
#include <QThread>
#include <QVariant>

#include <functional>

class IItemsContainer;

// An SNMP service for the device view's tests: every call is recorded, and reads, writes
// and traps are answered from a worker thread as the real service's callbacks are: a value
// is stored into the device through the items container before the signal is emitted.
class ScriptedSnmp : public FakeSnmp
{
    Q_OBJECT
public:
    explicit ScriptedSnmp(IItemsContainer* items);
    ~ScriptedSnmp() override;

    // Reads of the OID are answered with the result, result 0 storing the value first (an
    // invalid value stores nothing). A read of an OID without answer gets no answer.
    void SetAnswer(const QString& oid, int result, const QVariant& value = QVariant());
    void ClearAnswers();
    // Every accepted write is answered with this result; -1 for no answer.
    void SetWriteResult(int result);

    bool StartAsyncRead(quint64 apparatUID, QString oid, int session, bool quiet) override;
    bool StartAsyncWrite(quint64 apparatUID, QString oid, QVariant value) override;

    // Emitted from the worker thread.
    void EmitReadDone(quint64 uid, int result);
    void EmitWriteDone(quint64 uid, int result);
    // Stores the value into the device, then emits the trap signal.
    void EmitTrap(quint64 uid, const QString& oid, const QVariant& value);
    // Returns once the worker has emitted everything asked of it so far.
    void Flush();

private:
    struct Answer
    {
        int result = 0;
        QVariant value;
    };

    void OnWorker(std::function<void()> job);

    IItemsContainer* m_items;
    QThread m_thread;
    QObject* m_worker;
    QMutex m_lock;
    QHash<QString, Answer> m_answers;
    int m_writeResult = 0;
};
