#pragma once

#include "ISNMP.h"
#include "ISnmpReplyHandler.h"
#include "SnmpEngineIds.h"
#include "SnmpKeyCache.h"
#include "SnmpUsmUsers.h"
#include "SnmpUtf8Values.h"

#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>

#include <atomic>
#include <memory>
#include <mutex>

class IItemsContainer;
class IKernel;
class ISMIData;
class SnmpTrapListener;
class SnmpWorker;
struct ItemParams;

// The SNMP service: requests to the map's devices by UID and the trap listener.
// Two request sessions (0 and 1) and the trap session each run on a thread of their own;
// replies are handled there. A request's outcome is told on the thread the service lives
// in (the GUI's), where it is dropped when the request was cancelled meanwhile; traps are
// told on the trap session's thread.
class CSnmp : public ISNMP, private ISnmpReplyHandler
{
    Q_OBJECT
public:
    CSnmp();
    ~CSnmp() override;

    bool StartAsyncRead(quint64 apparatUID, QString oid, int session, bool quiet) override;
    quint64 StartIdentifiedRead(quint64 apparatUID, QString oid, int session, bool quiet) override;
    bool StartAsyncReadNext(quint64 apparatUID, QString oid, int session) override;
    bool StartAsyncWrite(quint64 apparatUID, QString oid, QVariant value) override;
    void StopAsyncReadNext(quint64 apparatUID) override;
    void SetTrapListenPort(int port) override;
    void CancelAllRequests() override;

    void Init(IKernel* kernel);
    bool IsInitialised() const;
    // What Init could not do that the operator must be told (the trap port did not open),
    // for the kernel to report at start-up; empty when nothing went wrong.
    QString InitProblem() const;
    void Shutdown();

    // A walk ends as a failure once it has stored this many values and goes on, or once
    // it has lasted this long: far beyond any real table, so that only an agent that
    // keeps inventing OIDs inside the subtree meets them.
    static constexpr qint64 DefaultWalkValues = 1000000;
    static constexpr int DefaultWalkMs = 30 * 60 * 1000;
    void SetWalkLimits(qint64 maxValues, int maxMs);
    // After Init: how long a device's library session stays open once idle
    // (SnmpSessionLifecycle::DefaultIdleMs).
    void SetSessionIdleMs(int idleMs);

    // The text of an error answer for one kind of request (an SnmpRequest::Kind).
    static QString ErrorText(int kind, long errorStatus, const QString& errorOid);
    // The OID of the binding at the answer's error index (from 1), or empty.
    static QString GetErrorOid(const QList<SnmpValue>& bindings, long errorIndex);

private:
    struct CallbackRecord
    {
        quint64 uid = 0;
        bool quiet = false;
    };
    // Set by StopAsyncReadNext; read also where the walk's values are told.
    using WalkStop = std::shared_ptr<std::atomic_bool>;
    struct WalkRecord
    {
        WalkStop stopRequested;
        QString root;
        // The callback id of the walk's first request: tells this walk from a later one.
        int id = 0;
    };

    void OnReply(const SnmpRequest& request, const SnmpReply& reply, const SendNext& sendNext) override;
    bool IsCurrent(const SnmpRequest& request) override;
    void OnTrap(const SnmpTrapMessage& trap) override;

    // What the bindings of a walk's answer come to before anything is stored.
    struct WalkScreening
    {
        // The values to store, in the answer's order.
        QList<std::pair<QString, QVariant>> values;
        // The OID the walk goes on from; empty once the answer left the subtree.
        QString last;
        // The walk's values so far, these included.
        qint64 valueCount = 0;
        // Why the walk must stop here; empty when it need not.
        QString failure;
    };

    void OnReadResponse(const SnmpRequest& request, const CallbackRecord& record, const SnmpReply& reply);
    void OnReadNextResponse(const SnmpRequest& request, quint64 uid, const SnmpReply& reply, const SendNext& sendNext);
    void OnWriteResponse(const SnmpRequest& request, quint64 uid, const SnmpReply& reply);
    // Checks a walk answer's bindings in order: within `root`, each after the one before and
    // within the walk's value limit; converts the values of those that pass.
    WalkScreening ScreenWalkAnswer(const SnmpRequest& request, const QString& root, const QList<SnmpValue>& bindings);
    // Whether a walk answer is still wanted, and the walk's root; a stopped walk is
    // forgotten here.
    bool WalkGoesOn(quint64 uid, const SnmpRequest& request, QString* root, WalkStop* stop);
    // Asks for the values after the screened ones; false when the library refused.
    bool SendWalkNext(quint64 uid, const SnmpRequest& request, const WalkScreening& screened, const SendNext& sendNext);

    // False when the device's settings ask for what this build cannot do.
    bool BuildTarget(const ItemParams& params, int version, bool write, SnmpTarget* target);
    bool Prepare(quint64 uid, const QString& oid, int session, bool write, SnmpRequest* request);
    // Sends the request, or ends it at once for a device without an address.
    void Submit(SnmpWorker* worker, const SnmpRequest& request);
    // False once the request's outcome must no longer be told: it was cancelled.
    bool Current(const SnmpRequest& request) const;
    // Emits `signal` `times` times on the service's thread, unless the request was
    // cancelled by then, or its walk stopped. Receivers on that thread, and those
    // connected directly, hear nothing of a request once CancelAllRequests has returned.
    void Tell(const SnmpRequest& request, void (ISNMP::*signal)(quint64, int), quint64 uid, int result, int times = 1,
              const WalkStop& stop = {});
    // On the service's thread: tells what came since the last call.
    Q_INVOKABLE void TellQueued();
    int RegisterCallback(quint64 uid, bool quiet);
    CallbackRecord TakeCallback(int callbackId);
    void EndWalk(quint64 uid, int walkId);
    bool Store(quint64 uid, const SnmpValue& binding);
    // The value of a device's binding as it is stored; false for one that does not convert.
    bool Convert(quint64 uid, const SnmpValue& binding, QVariant* value);
    bool AddressMatches(quint64 uid, const QString& source);
    void Raise(const QString& id, const QList<QVariant>& parameters, quint64 uid, const QString& address);
    SnmpWorker* Worker(int session) const;
    // What the operator is told when the trap port cannot be opened, with the ways out.
    static QString TrapPortProblem(int port);

    IKernel* m_kernel = nullptr;
    IItemsContainer* m_items = nullptr;
    ISMIData* m_smi = nullptr;
    SnmpEngineIds m_engines;
    SnmpKeyCache m_keys;
    SnmpUsmUsers m_users;
    SnmpUtf8Values m_utf8Values;
    std::unique_ptr<SnmpWorker> m_sessionA;
    std::unique_ptr<SnmpWorker> m_sessionB;
    std::unique_ptr<SnmpTrapListener> m_trapSession;
    std::atomic_bool m_initialised{false};

    QMutex m_callbackMutex;
    int m_lastCallbackId = 0;
    QMap<int, CallbackRecord> m_callbacks;

    // Held while an outcome is handled or told, and by CancelAllRequests: once that
    // returns, nothing of a cancelled request is stored or told. Recursive, since a
    // receiver, or an observer of the stores, may cancel from within.
    QRecursiveMutex m_deliveryMutex;
    // Outcomes on their way to the service's thread, in the order they came.
    struct Told
    {
        quint64 generation = 0;
        void (ISNMP::*signal)(quint64, int) = nullptr;
        quint64 uid = 0;
        int result = 0;
        int times = 1;
        WalkStop stop;
        // A GET's id, told with AsyncReadIdentified after AsyncReadDone.
        quint64 requestId = 0;
    };
    std::mutex m_toldMutex;
    QList<Told> m_told;
    std::atomic<quint64> m_generation{0};
    std::atomic<qint64> m_walkMaxValues{DefaultWalkValues};
    std::atomic_int m_walkMaxMs{DefaultWalkMs};

    QMutex m_walkMutex;
    QMap<quint64, WalkRecord> m_walks;

    int m_trapPort = -1;
    QString m_initProblem;
};
