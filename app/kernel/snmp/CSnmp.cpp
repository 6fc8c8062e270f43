/*
 * Sends SNMP reads, walks and writes through two worker sessions and takes in traps from a
 * listener. A start method lets Prepare() build the request, registers a callback id and submits
 * it; OnReply() later matches the answer to its device, stores the values and queues the outcome
 * with Tell(), and TellQueued() emits the signals. The generation number makes requests from
 * before CancelAllRequests() stale, and m_deliveryMutex keeps cancelling and delivering apart.
 * Walks also have an entry per device in m_walks, which holds the stop flag. Init() must run
 * before requests are accepted.
 */
#include "CSnmp.h"

#include "IEventTypes.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISettings.h"
#include "ItemParams.h"
#include "NetSnmp.h"
#include "SnmpAddress.h"
#include "SnmpLibrary.h"
#include "SnmpOctets.h"
#include "SnmpTrapListener.h"
#include "SnmpVarbinds.h"
#include "SnmpWorker.h"
#include "Text8Bit.h"

#include <QCoreApplication>

namespace {

constexpr int RequestPollMs = 10;
constexpr int TrapPollMs = 50;
// A read of this OID is reported twice, by AsyncReadDone and by AsyncSNMPPollReadDone.
const QString SysObjectIdInstance = QStringLiteral("1.3.6.1.2.1.1.2.0");

// True for bindings that carry no value. The comparison relies on the exception codes lying above
// the type codes of real values.
bool IsException(const SnmpValue& value)
{
    return value.asnType == SnmpValue::Null || value.asnType >= SnmpValue::NoSuchObject;
}

// True when `oid` lies in the subtree under `root` (or is the root).
bool InSubtree(const QString& oid, const QString& root)
{
    // The check for a dot keeps 1.3.60 out of the subtree of 1.3.6, although the text starts the
    // same.
    return oid == root || (oid.startsWith(root) && oid.size() > root.size() && oid.at(root.size()) == QLatin1Char('.'));
}

// Numeric order of dotted OIDs, compared sub-identifier by sub-identifier in place.
bool OidLess(const QString& a, const QString& b)
{
    // Comparing numbers and not text puts 1.3.9 before 1.3.10. Both strings must consist of digits
    // and dots, as nothing else is checked here.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        quint64 left = 0;
        for (; i < a.size() && a.at(i) != QLatin1Char('.'); ++i)
            left = left * 10 + quint64(a.at(i).unicode() - '0');
        quint64 right = 0;
        for (; j < b.size() && b.at(j) != QLatin1Char('.'); ++j)
            right = right * 10 + quint64(b.at(j).unicode() - '0');
        if (left != right)
            return left < right;
        // Steps over the dot. After the last number the index ends up one past size(), which ends
        // the loop just as well.
        ++i;
        ++j;
    }
    // All numbers compared so far were equal, so the shorter OID comes first: 1.3 is less than
    // 1.3.6, while equal OIDs give false.
    return i < a.size() ? false : j < b.size();
}

QString LibraryErrorText(long status)
{
    // Held until the library's text has been copied into the QString.
    QMutexLocker lock(&SnmpLibrary::Mutex());
    return QString::fromLocal8Bit(snmp_errstring(int(status)));
}

} // namespace

CSnmp::CSnmp()
{
    SnmpLibrary::Init();
}

CSnmp::~CSnmp()
{
    Shutdown();
}

// Does nothing when already initialised. A trap port that cannot be opened does not make it fail:
// requests work all the same, and InitProblem() returns the text for the user.
void CSnmp::Init(IKernel* kernel)
{
    if (m_initialised)
        return;
    m_kernel = kernel;
    m_initProblem.clear();
    // Set before the workers start, because handling an answer needs both pointers.
    m_items = kernel->GetItemsContainer();
    m_smi = kernel->GetSMIData();

    ISnmpReplyHandler* handler = this;
    const SnmpV3State v3{&m_engines, &m_keys, &m_users};
    m_sessionA = std::make_unique<SnmpWorker>(handler, v3, RequestPollMs);
    m_sessionA->setObjectName(QStringLiteral("snmp-session-a"));
    m_sessionA->start();
    m_trapSession = std::make_unique<SnmpTrapListener>(handler, TrapPollMs);
    m_trapPort = kernel->GetSettings()->GetTrapPort();
    m_sessionB = std::make_unique<SnmpWorker>(handler, v3, RequestPollMs);
    m_sessionB->setObjectName(QStringLiteral("snmp-session-b"));
    m_sessionB->start();
    if (!m_trapSession->Listen(m_trapPort)) {
        const int port = m_trapPort;
        // Recorded as closed, so that a later change to the same port tries again.
        m_trapPort = -1;
        m_initProblem = TrapPortProblem(port);
    }
    m_trapSession->start();
    // Set last: until then Prepare() refuses requests and OnTrap() drops what the listener brings.
    m_initialised = true;
}

QString CSnmp::TrapPortProblem(int port)
{
    QString text = tr("Не удается открыть UDP-порт %1 для приема уведомлений (SNMP-ловушек).").arg(port);
    // Port 162 gets the advice about privileges, port 5000 the one about another program using it.
    if (port > 0 && port < 1024) {
        text += QLatin1Char('\n')
                + tr("Порты ниже 1024 открываются только с особым правом. Выберите в настройках SNMP порт 1024 "
                     "или выше либо дайте программе это право командой:\n"
                     "sudo setcap cap_net_bind_service+ep \"%1\"")
                      .arg(QCoreApplication::applicationFilePath());
    } else {
        text += QLatin1Char('\n')
                + tr("Вероятно, его занимает другая программа. Освободите порт или выберите "
                     "другой в настройках SNMP.");
    }
    return text;
}

bool CSnmp::IsInitialised() const
{
    return m_initialised;
}

QString CSnmp::InitProblem() const
{
    return m_initProblem;
}

// Returns at once without a preceding Init(), when the sessions do not exist yet, and on a second
// call, such as the one from the destructor.
void CSnmp::Shutdown()
{
    if (!m_initialised)
        return;
    // Cleared before cancelling, so that no new request gets past Prepare() while the threads are
    // being ended.
    m_initialised = false;
    CancelAllRequests();
    // All three are told first, so that each one's last turn overlaps the others'.
    m_sessionA->RequestStop();
    m_sessionB->RequestStop();
    m_trapSession->RequestStop();
    m_sessionA->Stop();
    m_sessionB->Stop();
    m_trapSession->Stop();
}

// Both limits are read while an answer is handled, so a change also applies to walks already
// running.
void CSnmp::SetWalkLimits(qint64 maxValues, int maxMs)
{
    m_walkMaxValues = maxValues;
    m_walkMaxMs = maxMs;
}

// Needs a preceding Init(), which creates the two sessions used here without a check.
void CSnmp::SetSessionIdleMs(int idleMs)
{
    m_sessionA->SetIdleMs(idleMs);
    m_sessionB->SetIdleMs(idleMs);
}

SnmpWorker* CSnmp::Worker(int session) const
{
    return session == 0 ? m_sessionA.get() : m_sessionB.get();
}

// Copies what a request needs out of the device's parameters and the current settings, so later
// changes do not touch requests under way. Returns false when the privacy protocol is not
// supported, although the target is filled by then.
bool CSnmp::BuildTarget(const ItemParams& params, int version, bool write, SnmpTarget* target)
{
    ISettings* settings = m_kernel->GetSettings();
    target->address = params.address.toString();
    // The device's own SNMP port; 161 unless the operator set another.
    target->port = params.snmpPort >= 1 && params.snmpPort <= 65535 ? params.snmpPort : 161;
    target->retries = settings->GetRequestRetryCount();
    target->timeoutMs = settings->GetRequestTimeout();
    // A version code that is neither v2c nor v3 is treated as v1.
    target->version = version == ItemParams::SnmpV2c  ? SnmpTarget::V2c
                      : version == ItemParams::SnmpV3 ? SnmpTarget::V3
                                                      : SnmpTarget::V1;
    target->community = write ? params.writeCommunity : params.readCommunity;
    if (target->version != SnmpTarget::V3)
        return true;
    target->contextName = params.contextName;
    target->contextEngineID = params.contextEngineID;
    target->authProtocol = params.authProtocol == 1 || params.authProtocol == 2 ? params.authProtocol : 0;
    target->privProtocol = params.privProtocol;
    // The codes decide the security level: a privacy code other than 0 gives AuthPriv, otherwise
    // an authentication code gives AuthNoPriv. Without either, the security name comes from a
    // separate field.
    if (params.privProtocol != 0) {
        target->securityLevel = SnmpTarget::AuthPriv;
        target->securityName = params.authSecurityName;
    } else if (params.authProtocol != 0) {
        target->securityLevel = SnmpTarget::AuthNoPriv;
        target->securityName = params.authSecurityName;
    } else {
        target->securityLevel = SnmpTarget::NoAuthNoPriv;
        target->securityName = params.noAuthSecurityName;
    }
    target->authPassword = params.authPassword;
    target->privPassword = params.privPassword;
    // 3DES-EDE and IDEA are not provided by the library in use; unknown codes neither.
    const bool privacyKnown =
        params.privProtocol == 0 || params.privProtocol == 1 || (params.privProtocol >= 4 && params.privProtocol <= 6);
    // Codes 0, 1 and 4 to 6 pass; 2, 3 or 7 make Prepare() fail before anything is sent.
    return privacyKnown;
}

// Checks the arguments and fills in everything but the kind and the callback id. It registers
// nothing, so a caller can simply return when it fails. UID 0, the root, cannot be asked.
bool CSnmp::Prepare(quint64 uid, const QString& oid, int session, bool write, SnmpRequest* request)
{
    if (!m_initialised || uid == 0 || (session != 0 && session != 1))
        return false;
    unsigned long name[MAX_OID_LEN];
    size_t length = 0;
    if (!SnmpVarbinds::ParseOid(oid, name, &length))
        return false;
    ItemParams params;
    if (!m_items->GetItemParamsByUID(uid, &params))
        return false;
    if (!BuildTarget(params, write ? params.writeVersion : params.readVersion, write, &request->target))
        return false;
    request->uid = uid;
    // Ties the request to the present generation; the next CancelAllRequests() makes the two
    // differ and its answer is dropped.
    request->generation = m_generation;
    SnmpValue binding;
    // The OID is rebuilt from its parsed form, not taken from the caller's text. Walk roots and
    // the check for SysObjectIdInstance compare this form with the OIDs in the answers.
    binding.oid = SnmpVarbinds::OidText(name, length);
    request->bindings = {binding};
    return true;
}

// An address that does not stand for one host is not asked. The start method still reports
// success, because the refusal goes to the worker's Fail() together with a text for the user.
void CSnmp::Submit(SnmpWorker* worker, const SnmpRequest& request)
{
    switch (SnmpAddress::Classify(QHostAddress(request.target.address))) {
    case SnmpAddress::Host:
        worker->Submit(request);
        return;
    case SnmpAddress::Unset:
        worker->Fail(request, tr("У устройства нет IP-адреса: запрос не отправлен. Задайте адрес в параметрах "
                                 "устройства."));
        return;
    case SnmpAddress::NotOneHost:
        worker->Fail(request, tr("Адрес %1 — не адрес одного устройства (широковещательный, групповой или из блока "
                                 "0.0.0.0/8): запрос не отправлен. Задайте в параметрах устройства его собственный "
                                 "IP-адрес.")
                                  .arg(request.target.address));
        return;
    }
}

bool CSnmp::StartAsyncRead(quint64 apparatUID, QString oid, int session, bool quiet)
{
    return StartIdentifiedRead(apparatUID, oid, session, quiet) != 0;
}

quint64 CSnmp::StartIdentifiedRead(quint64 apparatUID, QString oid, int session, bool quiet)
{
    SnmpRequest request;
    if (!Prepare(apparatUID, oid, session, false, &request))
        return 0;
    request.kind = SnmpRequest::Get;
    // Registered before submitting, since the answer may arrive on the worker's thread before
    // Submit() returns.
    request.callbackId = RegisterCallback(apparatUID, quiet);
    Submit(Worker(session), request);
    // Callback ids count from 1.
    return quint64(request.callbackId);
}

// Starts a walk below the OID, one at a time per device. The first callback id doubles as the walk
// id; follow-up requests get new callback ids but keep the walk id and the running timer, so the
// time limit covers the whole walk.
bool CSnmp::StartAsyncReadNext(quint64 apparatUID, QString oid, int session)
{
    SnmpRequest request;
    if (!Prepare(apparatUID, oid, session, false, &request))
        return false;
    request.kind = SnmpRequest::Walk;
    request.callbackId = RegisterCallback(apparatUID, false);
    request.walkId = request.callbackId;
    request.walkTimer.start();
    {
        QMutexLocker lock(&m_walkMutex);
        // A walk is already running for this device. The callback registered above is taken back,
        // after unlocking, so the two locks are not held together.
        if (m_walks.contains(apparatUID)) {
            lock.unlock();
            TakeCallback(request.callbackId);
            return false;
        }
        // Entered before submitting, because the first answer is dropped when WalkGoesOn() finds
        // no entry for it.
        m_walks.insert(apparatUID,
                       {std::make_shared<std::atomic_bool>(false), request.bindings.first().oid, request.walkId});
    }
    Submit(Worker(session), request);
    return true;
}

// Writes go through session A, with the write community and write version of the device. Refusals
// up to the conversion of the value return false and send nothing.
bool CSnmp::StartAsyncWrite(quint64 apparatUID, QString oid, QVariant value)
{
    SnmpRequest request;
    if (!Prepare(apparatUID, oid, 0, true, &request))
        return false;
    // Text read as UTF-8 goes back in UTF-8.
    if (value.typeId() == QMetaType::QString && m_utf8Values.Contains(apparatUID, request.bindings.first().oid)) {
        // Text that cannot be turned back into bytes stays a string and is left to the MIB
        // conversion below.
        if (std::optional<QByteArray> bytes = SnmpOctets::FromDisplay(value.toString(), true))
            value = *std::move(bytes);
    }
    SnmpValue binding;
    // Refused here when the MIB cannot convert the value to the object's type. That
    // includes every Counter64 object: SMIv2 has no writable Counter64 (RFC 2578, 7.1.10),
    // so no agent would accept the SET.
    if (m_smi->ValueToVarbind(oid, value, &binding) != 0)
        return false;
    // Set after the conversion, which was given the caller's spelling, so that the request carries
    // the OID as Prepare() wrote it.
    binding.oid = request.bindings.first().oid;
    request.bindings = {binding};
    request.kind = SnmpRequest::Set;
    request.callbackId = RegisterCallback(apparatUID, false);
    Submit(m_sessionA.get(), request);
    return true;
}

// Just raises the flag. The entry stays until an answer is handled, so a new walk of the device is
// refused until then; outcomes already queued are dropped by TellQueued(), and no
// AsyncReadNextDone follows.
void CSnmp::StopAsyncReadNext(quint64 apparatUID)
{
    QMutexLocker lock(&m_walkMutex);
    auto walk = m_walks.find(apparatUID);
    if (walk != m_walks.end())
        *walk->stopRequested = true;
}

void CSnmp::SetTrapListenPort(int port)
{
    // Before Init() nothing is needed, because Init() reads the port from the settings. An
    // unchanged port keeps the listener as it is.
    if (!m_initialised || port == m_trapPort)
        return;
    m_trapPort = port;
    const bool listening = m_trapSession->Listen(port);
    if (!listening) {
        m_trapPort = -1;
        Raise(QStringLiteral("zelvaneQuaxelEventSnmpCantOpenTrapPort"), {}, 0, QString());
    }
    m_trapSession->start();
}

void CSnmp::CancelAllRequests()
{
    // Requests made before now end unanswered on their threads, and their walks no longer
    // hold their devices. An outcome being told now is told to its end first.
    QMutexLocker delivery(&m_deliveryMutex);
    // The delivery lock is taken before the walk lock, the same order as in OnReply() and
    // WalkGoesOn(). Taking them the other way round could deadlock.
    ++m_generation;
    QMutexLocker lock(&m_walkMutex);
    m_walks.clear();
}

bool CSnmp::IsCurrent(const SnmpRequest& request)
{
    return Current(request);
}

bool CSnmp::Current(const SnmpRequest& request) const
{
    return request.generation == m_generation;
}

int CSnmp::RegisterCallback(quint64 uid, bool quiet)
{
    QMutexLocker lock(&m_callbackMutex);
    const int id = ++m_lastCallbackId;
    m_callbacks.insert(id, {uid, quiet});
    return id;
}

// Removes the record, so an id serves a single answer. The response handlers treat a UID of 0 in
// it as a request that cannot succeed.
CSnmp::CallbackRecord CSnmp::TakeCallback(int callbackId)
{
    QMutexLocker lock(&m_callbackMutex);
    return m_callbacks.take(callbackId);
}

void CSnmp::EndWalk(quint64 uid, int walkId)
{
    QMutexLocker lock(&m_walkMutex);
    const auto walk = m_walks.constFind(uid);
    // The id is compared as well, so that the end of an old walk does not remove the entry of a
    // newer one on the same device.
    if (walk != m_walks.constEnd() && walk->id == walkId)
        m_walks.erase(walk);
}

// Turns a binding into a value, or returns false for exceptions and for what the MIB cannot
// convert. It also notes how text was read, which StartAsyncWrite() looks up to encode new text
// the same way.
bool CSnmp::Convert(quint64 uid, const SnmpValue& binding, QVariant* value)
{
    if (IsException(binding) || !m_smi->VarbindToValue(value, binding))
        return false;
    m_utf8Values.Note(uid, binding, *value);
    return true;
}

bool CSnmp::Store(quint64 uid, const SnmpValue& binding)
{
    QVariant value;
    if (!Convert(uid, binding, &value))
        return false;
    m_items->SetPropertyByUID(uid, binding.oid, value);
    return true;
}

bool CSnmp::AddressMatches(quint64 uid, const QString& source)
{
    // An IPv4-mapped device address is asked over IPv4: the answer comes from the IPv4 form.
    return m_items->GetAddressByUID(uid).isEqual(QHostAddress(source), QHostAddress::TolerantConversion);
}

void CSnmp::Raise(const QString& id, const QList<QVariant>& parameters, quint64 uid, const QString& address)
{
    m_kernel->RaiseEvent(id, parameters, uid, address.isEmpty() ? QHostAddress() : QHostAddress(address), false);
}

QString CSnmp::GetErrorOid(const QList<SnmpValue>& bindings, long errorIndex)
{
    // SNMP counts bindings from 1: index 1 is the element at 0. Index 0, or one past the end,
    // names no binding and gives an empty string.
    if (errorIndex < 1 || errorIndex > bindings.size())
        return QString();
    return bindings.at(int(errorIndex - 1)).oid;
}

QString CSnmp::ErrorText(int kind, long errorStatus, const QString& errorOid)
{
    switch (errorStatus) {
    case SNMP_ERR_NOSUCHNAME:
        return tr("Переменная %1 не существует").arg(errorOid, 0, QLatin1Char(' '));
    case SNMP_ERR_READONLY:
        // A read answered with this status leaves the switch and gets the general text at the end,
        // made of the OID and the library's message.
        if (kind == SnmpRequest::Set)
            return tr("Переменная %1 доступна только для чтения").arg(errorOid, 0, QLatin1Char(' '));
        break;
    case SNMP_ERR_GENERR:
        return tr("Невозможно получить значение переменной %1").arg(errorOid, 0, QLatin1Char(' '));
    case SNMP_ERR_NOACCESS:
        return tr("Нет доступа к переменной %1").arg(errorOid, 0, QLatin1Char(' '));
    default:
        break;
    }
    return errorOid + QStringLiteral(", ") + LibraryErrorText(errorStatus);
}

void CSnmp::OnReply(const SnmpRequest& request, const SnmpReply& reply, const SendNext& sendNext)
{
    // Held until the answer is fully handled, so CancelAllRequests() waits for it on another
    // thread. The generation is checked under the same lock, and a stale answer ends here without
    // a signal.
    QMutexLocker delivery(&m_deliveryMutex);
    if (!Current(request))
        return;
    switch (request.kind) {
    case SnmpRequest::Get:
        OnReadResponse(request, TakeCallback(request.callbackId), reply);
        return;
    case SnmpRequest::Walk:
        OnReadNextResponse(request, TakeCallback(request.callbackId).uid, reply, sendNext);
        return;
    case SnmpRequest::Set:
        OnWriteResponse(request, TakeCallback(request.callbackId).uid, reply);
        return;
    }
}

void CSnmp::Tell(const SnmpRequest& request, void (ISNMP::*signal)(quint64, int), quint64 uid, int result, int times,
                 const WalkStop& stop)
{
    // Posted under the lock that TellQueued takes first: the thread sanitizer, which does
    // not see Qt's event queue, sees the call handed over with what it tells.
    const std::lock_guard lock(m_toldMutex);
    // One queued call is enough for the whole list; it is posted when the list goes from empty to
    // filled, and later outcomes join it.
    const bool first = m_told.isEmpty();
    // Stays 0 for other signals, which keeps TellQueued() from sending AsyncReadIdentified for
    // them.
    const quint64 requestId = signal == &ISNMP::AsyncReadDone ? quint64(request.callbackId) : 0;
    m_told.append({request.generation, signal, uid, result, times, stop, requestId});
    if (first)
        QMetaObject::invokeMethod(this, "TellQueued", Qt::QueuedConnection);
}

void CSnmp::TellQueued()
{
    QList<Told> told;
    {
        const std::lock_guard lock(m_toldMutex);
        // Takes the list out and releases this lock before the delivery lock is taken. Tell() runs
        // with the delivery lock held and then takes this one, so holding both in reverse order
        // could deadlock.
        told.swap(m_told);
    }
    // A directly connected receiver may call CancelAllRequests(), which locks this mutex again on
    // the same thread, so it has to be recursive.
    QMutexLocker delivery(&m_deliveryMutex);
    for (const Told& outcome : std::as_const(told)) {
        // A receiver may cancel or stop on the way: nothing is told after that.
        for (int i = 0; i < outcome.times && outcome.generation == m_generation && !(outcome.stop && *outcome.stop);
             ++i) {
            emit(this->*outcome.signal)(outcome.uid, outcome.result);
            // Checked again, as a receiver of the signal just emitted may have cancelled
            // everything.
            if (outcome.requestId != 0 && outcome.generation == m_generation)
                emit AsyncReadIdentified(outcome.uid, outcome.requestId, outcome.result);
        }
    }
}

// Ends a single read with result 0 for success, 1 for a timeout or 2 for another failure. A quiet
// request raises no events, but its outcome is told all the same.
void CSnmp::OnReadResponse(const SnmpRequest& request, const CallbackRecord& record, const SnmpReply& reply)
{
    const quint64 uid = record.uid;
    const QString requested = request.bindings.value(0).oid;
    const auto failed = [&](int result) {
        Tell(request, &ISNMP::AsyncReadDone, uid, result);
        // Keyed by the requested OID, so pollers hear of every failure.
        if (requested == SysObjectIdInstance)
            Tell(request, &ISNMP::AsyncSNMPPollReadDone, uid, result);
    };
    if (reply.reason == SnmpReply::Timeout) {
        if (!record.quiet)
            Raise(QStringLiteral("zelvaneQuaxelEventSnmpGetTimeout"), {}, uid, reply.sourceAddress);
        return failed(1);
    }
    if (reply.reason == SnmpReply::Failure || uid == 0 || reply.errorStatus != 0) {
        QString text = reply.failureText;
        // An answer with an error status names the OID at fault; when no answer came, the worker's
        // own failure text is used.
        if (reply.reason == SnmpReply::Answer && reply.errorStatus != 0)
            text = ErrorText(SnmpRequest::Get, reply.errorStatus, GetErrorOid(reply.bindings, reply.errorIndex));
        if (uid != 0 && !record.quiet)
            Raise(QStringLiteral("zelvaneQuaxelEventSnmpGetError"), {text}, uid, reply.sourceAddress);
        return failed(2);
    }
    // An answer from an address other than the device's is not stored and counts as failed,
    // without an event.
    if (!AddressMatches(uid, reply.sourceAddress))
        return failed(2);
    for (const SnmpValue& binding : reply.bindings) {
        // Cancelled by an observer of the stores: the rest is not stored.
        if (!Current(request))
            return;
        // A value that cannot be stored is passed over; the read still ends with 0.
        Store(uid, binding);
        if (binding.oid == SysObjectIdInstance)
            Tell(request, &ISNMP::AsyncSNMPPollReadDone, uid, 0);
    }
    Tell(request, &ISNMP::AsyncReadDone, uid, 0);
}

// Handles one answer of a walk: failures and limits first, then the next request, then the values.
// The walk ends with 0 at the end of the subtree, 1 after a timeout and 2 for other failures. A
// stopped walk ends without a signal.
void CSnmp::OnReadNextResponse(const SnmpRequest& request, quint64 uid, const SnmpReply& reply,
                               const SendNext& sendNext)
{
    QString root;
    WalkStop stop;
    if (!WalkGoesOn(uid, request, &root, &stop))
        return;
    auto end = [&](int result) {
        // Removed before the end is told, so that a receiver of AsyncReadNextDone can start the
        // next walk of this device at once.
        EndWalk(uid, request.walkId);
        Tell(request, &ISNMP::AsyncReadNextDone, uid, result, 1, stop);
    };
    auto fail = [&](const QString& text) {
        Raise(QStringLiteral("zelvaneQuaxelEventSnmpGetNextError"), {text}, uid, reply.sourceAddress);
        end(2);
    };
    if (reply.reason == SnmpReply::Timeout) {
        Raise(QStringLiteral("zelvaneQuaxelEventSnmpGetNextTimeout"), {}, uid, reply.sourceAddress);
        return end(1);
    }
    if (reply.reason == SnmpReply::Failure)
        return uid != 0 ? fail(reply.failureText) : end(2);
    if (uid == 0)
        return end(2);
    // In SNMPv1 this status is how an agent says that no further OID exists, so it is the normal
    // end and not an error.
    if (reply.errorStatus == SNMP_ERR_NOSUCHNAME)
        return end(0);
    if (reply.errorStatus != 0)
        return fail(ErrorText(SnmpRequest::Walk, reply.errorStatus, GetErrorOid(reply.bindings, reply.errorIndex)));
    if (!AddressMatches(uid, reply.sourceAddress))
        return end(2);
    const int maxMs = m_walkMaxMs;
    // The timer was started with the walk and copied from request to request, so this measures the
    // total time and not that of one answer.
    if (request.walkTimer.hasExpired(maxMs))
        return fail(tr("Обход %1 остановлен: он длится дольше %2 с. Проверьте агент устройства или обходите "
                       "поддерево поменьше.")
                        .arg(root)
                        .arg(maxMs / 1000.0));

    // First everything that decides how the walk goes on, so that the next request is out
    // before the values are stored and announced.
    const WalkScreening screened = ScreenWalkAnswer(request, root, reply.bindings);
    const QString& last = screened.last;
    const QString& failure = screened.failure;
    const bool goesOn = failure.isEmpty() && !last.isEmpty() && last.count(QLatin1Char('.')) >= 4;
    const bool sent = goesOn && SendWalkNext(uid, request, screened, sendNext);
    int stored = 0;
    for (const auto& [oid, value] : screened.values) {
        // Cancelled by an observer of the stores: the rest is not stored.
        if (!Current(request))
            break;
        m_items->SetPropertyByUID(uid, oid, value);
        ++stored;
    }
    // Emitted once per stored value, so an answer that stored nothing sends no AsyncReadNext.
    Tell(request, &ISNMP::AsyncReadNext, uid, 0, stored, stop);
    if (!Current(request))
        return;
    // Reported after storing: the values that came before the fault in this answer are kept. No
    // further request is under way then, because a failure also clears goesOn.
    if (!failure.isEmpty())
        return fail(failure);
    // At its end, or refused by the library: what came so far is the walk.
    if (!sent)
        end(0);
}

// Looks up the walk this answer belongs to and hands out its root and stop flag. UID 0 passes even
// without an entry, so that the caller can end the walk with a failure.
bool CSnmp::WalkGoesOn(quint64 uid, const SnmpRequest& request, QString* root, WalkStop* stop)
{
    QMutexLocker lock(&m_walkMutex);
    auto walk = m_walks.find(uid);
    const bool current = walk != m_walks.end() && walk->id == request.walkId;
    // A cancelled walk ends without a word, also when the device walks again since.
    if (uid != 0 && !current)
        return false;
    if (current) {
        // Erasing the entry here completes StopAsyncReadNext() and frees the device for a new
        // walk.
        if (*walk->stopRequested) {
            m_walks.erase(walk);
            return false;
        }
        *root = walk->root;
        *stop = walk->stopRequested;
    }
    return true;
}

bool CSnmp::SendWalkNext(quint64 uid, const SnmpRequest& request, const WalkScreening& screened,
                         const SendNext& sendNext)
{
    // The copy keeps the generation, walk id, timer and target; just the callback id, the value
    // count and the OID to continue from are replaced.
    SnmpRequest next = request;
    next.callbackId = RegisterCallback(uid, false);
    next.walkValues = screened.valueCount;
    SnmpValue binding;
    binding.oid = screened.last;
    next.bindings = {binding};
    if (sendNext(next))
        return true;
    // The request did not go out, so no answer will ever collect this record.
    TakeCallback(next.callbackId);
    return false;
}

// Goes through the bindings in order and collects the values to store, the OID to continue from,
// the count so far and, if the agent misbehaves, the text of the failure. It stores nothing
// itself; that waits until the next request is out.
CSnmp::WalkScreening CSnmp::ScreenWalkAnswer(const SnmpRequest& request, const QString& root,
                                             const QList<SnmpValue>& bindings)
{
    const qint64 maxValues = m_walkMaxValues;
    WalkScreening screened;
    screened.valueCount = request.walkValues;
    screened.values.reserve(bindings.size());
    // The first binding must come after the OID that was asked for, and later ones after their
    // predecessor. An equal OID also counts as no progress.
    QString previous = request.bindings.value(0).oid;
    for (const SnmpValue& binding : bindings) {
        if (!InSubtree(binding.oid, root)) {
            // A binding outside the subtree marks the end. With root 1.3.6.1.2.1.2 an answer for
            // 1.3.6.1.2.1.3.1 ends the walk, while values collected before it are still stored.
            screened.last.clear();
            break;
        }
        // Skipped without moving on. If an answer holds nothing else, the OID to continue from
        // stays empty and the walk ends.
        if (IsException(binding))
            continue;
        // An agent that does not move forward would keep the walk going for ever.
        if (!OidLess(previous, binding.oid)) {
            screened.failure = tr("Обход %1 остановлен: агент вернул OID %2, который не следует за %3. Проверьте "
                                  "агент устройства.")
                                   .arg(root, binding.oid, previous);
            break;
        }
        // So would one that moves forward without end inside the subtree.
        if (screened.valueCount >= maxValues) {
            screened.failure = tr("Обход %1 остановлен после %2 значений: агент выдаёт всё новые OID внутри "
                                  "поддерева. Проверьте агент устройства или обходите поддерево поменьше.")
                                   .arg(root)
                                   .arg(maxValues);
            break;
        }
        previous = binding.oid;
        // A value that does not convert is not stored, but the walk goes on past it.
        screened.last = binding.oid;
        QVariant value;
        if (!Convert(request.uid, binding, &value))
            continue;
        ++screened.valueCount;
        screened.values.append({binding.oid, std::move(value)});
    }
    return screened;
}

// Ends a write with the same result codes as a read. The new value is not stored here, so the item
// shows it after a later read.
void CSnmp::OnWriteResponse(const SnmpRequest& request, quint64 uid, const SnmpReply& reply)
{
    const auto done = [&](int result) { Tell(request, &ISNMP::AsyncWriteDone, uid, result); };
    if (reply.reason == SnmpReply::Timeout) {
        Raise(QStringLiteral("zelvaneQuaxelEventSnmpSetTimeout"), {}, uid, reply.sourceAddress);
        return done(1);
    }
    if (reply.reason == SnmpReply::Failure || reply.errorStatus != 0) {
        const QString text =
            reply.reason == SnmpReply::Failure
                ? reply.failureText
                : ErrorText(SnmpRequest::Set, reply.errorStatus, GetErrorOid(reply.bindings, reply.errorIndex));
        if (uid != 0)
            Raise(QStringLiteral("zelvaneQuaxelEventSnmpSetError"), {text}, uid, reply.sourceAddress);
        return done(2);
    }
    // An answer without an error still counts as failed when it comes from another address or the
    // device is unknown.
    done(uid == 0 || !AddressMatches(uid, reply.sourceAddress) ? 2 : 0);
}

// Checks the sender, stores the values of the trap and raises one event for it. The switch and the
// community are tested before anything else is looked at.
void CSnmp::OnTrap(const SnmpTrapMessage& trap)
{
    if (!m_initialised)
        return;
    // Of several items with the sender's address, the one with the lowest UID takes the
    // trap; an address no item has belongs to the root (UID 0).
    const quint64 uid = m_items->GetUIDByAddress(trap.sourceAddress);
    // Nothing at all is raised for a sender that fails the checks, not even the error
    // event below: the community is all that tells a device from anyone on the network.
    if (!m_items->GetCatchTrapsByUID(uid))
        return;
    ItemParams params;
    // Compared as bytes, hence the encoding of the configured text first.
    if (!m_items->GetItemParamsByUID(uid, &params) || Text8Bit::Encode(params.trapCommunity) != trap.community)
        return;
    // Only SNMPv2 notifications carry an error status (an SNMPv1 Trap-PDU has no such
    // field), so this comes before the type check that drops them.
    if (trap.errorStatus != 0) {
        m_kernel->RaiseEvent(QStringLiteral("zelvaneQuaxelEventSnmpTrapError"), {LibraryErrorText(trap.errorStatus)},
                             uid, trap.sourceAddress, false);
        return;
    }
    if (trap.command != SNMP_MSG_TRAP)
        return;

    QList<QVariant> parameters;
    for (const SnmpValue& binding : trap.bindings) {
        Store(uid, binding);
        // Adds three parameters per binding: the OID, its name and its text. With the trap OID put
        // in front later, two bindings give seven parameters. This happens even when Store()
        // refuses the value.
        parameters << binding.oid << m_smi->RenderName(binding.oid, false) << SnmpVarbinds::ValueText(binding);
        // Emitted directly on the calling thread, not queued through Tell() like the outcomes of
        // requests.
        emit Trap(uid, binding.oid);
    }
    // Maps SNMPv1 traps to SNMPv2 trap OIDs. Generic trap 2 gives 1.3.6.1.6.3.1.1.5.3; for other
    // codes enterprise 1.2.3 with specific trap 7 gives 1.2.3.0.7.
    const QString trapOid = trap.genericTrap >= 0 && trap.genericTrap <= 5
                                ? QStringLiteral("1.3.6.1.6.3.1.1.5.%1").arg(trap.genericTrap + 1)
                                : QStringLiteral("%1.0.%2").arg(trap.enterprise).arg(trap.specificTrap);
    parameters.prepend(trapOid);

    IEventTypes* types = m_kernel->GetEventTypes();
    // Without event types no event is raised, but the values have been stored and Trap has been
    // emitted.
    if (!types)
        return;
    EventTypeProperties type{QString(), QString()};
    // A trap OID with its own event type raises that one; any other raises the event for unknown
    // traps, with the same parameters.
    const QString id = types->GetEventTypeProperties(trapOid, &type)
                           ? type.identifier
                           : QStringLiteral("zelvaneQuaxelEventSnmpUnknownTrap");
    m_kernel->RaiseEvent(id, parameters, uid, trap.sourceAddress, false);
}
