/*
 * Scripts SNMP traffic for a test: a read or write goes to the base class first, and only if that
 * accepts it is an answer looked up and queued to one worker thread. The worker stores a value
 * before it emits the signal, so a receiver already finds it in the device. The lock guards the
 * answers and the write result, and jobs run in the order they were queued.
 */
#include "ScriptedSnmp.h"

#include "IItemsContainer.h"

#include <QMutexLocker>

ScriptedSnmp::ScriptedSnmp(IItemsContainer* items)
    : m_items(items)
    , m_worker(new QObject)
{
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

ScriptedSnmp::~ScriptedSnmp()
{
    m_thread.quit();
    m_thread.wait();
}

void ScriptedSnmp::SetAnswer(const QString& oid, int result, const QVariant& value)
{
    QMutexLocker lock(&m_lock);
    m_answers.insert(oid, {result, value});
}

void ScriptedSnmp::ClearAnswers()
{
    QMutexLocker lock(&m_lock);
    m_answers.clear();
}

void ScriptedSnmp::SetWriteResult(int result)
{
    QMutexLocker lock(&m_lock);
    m_writeResult = result;
}

bool ScriptedSnmp::StartAsyncRead(quint64 apparatUID, QString oid, int session, bool quiet)
{
    if (!FakeSnmp::StartAsyncRead(apparatUID, oid, session, quiet))
        return false;
    QMutexLocker lock(&m_lock);
    const auto answer = m_answers.constFind(oid);
    if (answer == m_answers.cend())
        return true;
    // The job carries a copy, as the table may be changed or cleared before the worker gets to it.
    const Answer scripted = *answer;
    OnWorker([this, apparatUID, oid, scripted] {
        if (scripted.result == 0 && scripted.value.isValid())
            m_items->SetPropertyByUID(apparatUID, oid, scripted.value);
        emit AsyncReadDone(apparatUID, scripted.result);
    });
    return true;
}

bool ScriptedSnmp::StartAsyncWrite(quint64 apparatUID, QString oid, QVariant value)
{
    if (!FakeSnmp::StartAsyncWrite(apparatUID, oid, value))
        return false;
    QMutexLocker lock(&m_lock);
    // A negative result leaves the write accepted but unanswered; the written value is not stored
    // into the device either way.
    if (m_writeResult >= 0)
        EmitWriteDone(apparatUID, m_writeResult);
    return true;
}

void ScriptedSnmp::EmitReadDone(quint64 uid, int result)
{
    OnWorker([this, uid, result] { emit AsyncReadDone(uid, result); });
}

void ScriptedSnmp::EmitWriteDone(quint64 uid, int result)
{
    OnWorker([this, uid, result] { emit AsyncWriteDone(uid, result); });
}

void ScriptedSnmp::EmitTrap(quint64 uid, const QString& oid, const QVariant& value)
{
    OnWorker([this, uid, oid, value] {
        m_items->SetPropertyByUID(uid, oid, value);
        emit Trap(uid, oid);
    });
}

void ScriptedSnmp::Flush()
{
    // The empty job runs after those queued before it. Calling this from the worker thread itself
    // would deadlock.
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
}

void ScriptedSnmp::OnWorker(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}
