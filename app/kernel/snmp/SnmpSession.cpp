#include "SnmpSession.h"

#include "NetSnmp.h"
#include "SnmpProtocols.h"
#include "SnmpVarbinds.h"
#include "Text8Bit.h"

#include <QByteArray>
#include <QHostAddress>

#include <cerrno>
#include <charconv>

namespace {

struct Hook
{
    SnmpSession::ParseHook function = nullptr;
    void* magic = nullptr;
    // Where the session's requests go.
    QHostAddress address;
    quint16 port = 0;
};

QString TakeErrorText(netsnmp_session* session)
{
    int libraryError = 0;
    int systemError = 0;
    char* text = nullptr;
    snmp_error(session, &libraryError, &systemError, &text);
    const QString result = text ? QString::fromLocal8Bit(text) : QString();
    free(text);
    return result;
}

// Messages that match no request of the session (late answers to finished ones) end here.
int Unsolicited(int, netsnmp_session*, int, netsnmp_pdu*, void*)
{
    return 1;
}

int AfterParse(netsnmp_session* session, netsnmp_pdu* pdu, int result)
{
    const auto* hook = static_cast<const Hook*>(session->callback_magic);
    if (!hook)
        return 1;
    // The library takes a report for the request with its message ID from whoever sent
    // it: it ends the request, and one that names another engine replaces the session.
    // Only the agent the request went to may send it.
    if (pdu && pdu->command == SNMP_MSG_REPORT
        && (SnmpVarbinds::SourcePort(pdu) != hook->port
            || !QHostAddress(SnmpVarbinds::SourceAddress(pdu))
                    .isEqual(hook->address, QHostAddress::TolerantConversion)))
        return 0;
    if (hook->function)
        hook->function(pdu, result == SNMPERR_SUCCESS, hook->magic);
    // Leaves the library's verdict as it was.
    return 1;
}

void InitSession(const SnmpTarget& target, QByteArray* peer, netsnmp_session* settings)
{
    snmp_sess_init(settings);
    const QString endpoint = SnmpSession::Peer(target);
    // The library reads an IPv6 address only in its own domain.
    const QString domain = endpoint.startsWith(QLatin1Char('[')) ? QStringLiteral("udp6:") : QStringLiteral("udp:");
    *peer = (domain + endpoint).toLatin1();
    settings->peername = peer->data();
    settings->retries = target.retries;
    settings->timeout = long(target.timeoutMs) * 1000L;
    settings->callback = Unsolicited;
}

// Opens the session on a transport of its own, so that the hook sees what the library
// parsed; the library's own open would give it no hook.
void* OpenSession(netsnmp_session* settings, SnmpSession::Failure* failure, QString* error)
{
    errno = 0;
    netsnmp_transport* transport = netsnmp_tdomain_transport_full("snmp", settings->peername, 0, "udp", nullptr);
    if (!transport) {
        const int reason = errno;
        *failure = reason == EMFILE || reason == ENFILE || reason == ENOBUFS || reason == ENOMEM
                       ? SnmpSession::Failure::Descriptors
                       : SnmpSession::Failure::Other;
        settings->s_snmp_errno = SNMPERR_BAD_ADDRESS;
        settings->s_errno = reason;
        *error = TakeErrorText(settings);
        return nullptr;
    }
    void* session = snmp_sess_add(settings, transport, nullptr, AfterParse);
    if (!session) {
        *failure = SnmpSession::Failure::Other;
        *error = TakeErrorText(settings);
    }
    return session;
}

} // namespace

QString SnmpSession::Peer(const SnmpTarget& target)
{
    const QHostAddress address(target.address);
    // IPv4-mapped addresses are reached over IPv4.
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return QStringLiteral("%1:%2").arg(QHostAddress(ipv4).toString()).arg(target.port);
    if (address.protocol() == QHostAddress::IPv6Protocol)
        return QStringLiteral("[%1]:%2").arg(target.address).arg(target.port);
    return QStringLiteral("%1:%2").arg(target.address).arg(target.port);
}

QByteArray SnmpSession::Key(const SnmpTarget& target)
{
    // Made for every request: written in place, each field with its length.
    QByteArray key;
    key.reserve(256);
    const auto number = [&key](long long value) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        key.append(digits, written.ptr - digits);
        key.append(';');
    };
    const auto text = [&](const QString& value) {
        number(value.size());
        key.append(reinterpret_cast<const char*>(value.constData()), value.size() * qsizetype(sizeof(QChar)));
    };
    text(target.address);
    number(target.port);
    number(target.version);
    number(target.timeoutMs);
    number(target.retries);
    if (target.version != SnmpTarget::V3) {
        text(target.community);
        return key;
    }
    number(target.securityLevel);
    text(target.securityName);
    number(target.authProtocol);
    number(target.privProtocol);
    text(target.authPassword);
    text(target.privPassword);
    text(target.contextName);
    text(target.contextEngineID);
    return key;
}

void* SnmpSession::Open(const SnmpTarget& target, const QByteArray& engineId, const SnmpUserKeys& keys, ParseHook hook,
                        void* magic, QString* error, Failure* failure)
{
    netsnmp_session settings;
    QByteArray peer;
    InitSession(target, &peer, &settings);
    // Lives as long as the session: the library keeps only its address.
    auto* parseHook = new Hook{hook, magic, QHostAddress(target.address), quint16(target.port)};
    settings.callback_magic = parseHook;

    QByteArray community = Text8Bit::Encode(target.community);
    QByteArray securityName = Text8Bit::Encode(target.securityName);
    QByteArray contextName = Text8Bit::Encode(target.contextName);
    QByteArray contextEngine = QByteArray::fromHex(target.contextEngineID.toLatin1());
    QByteArray engine = engineId;
    QByteArray authKey = keys.authKey;
    QByteArray privKey = keys.privKey;

    switch (target.version) {
    case SnmpTarget::V2c:
        settings.version = SNMP_VERSION_2c;
        break;
    case SnmpTarget::V3:
        settings.version = SNMP_VERSION_3;
        break;
    default:
        settings.version = SNMP_VERSION_1;
        break;
    }
    void* session = nullptr;
    if (settings.version != SNMP_VERSION_3) {
        settings.community = reinterpret_cast<u_char*>(community.data());
        settings.community_len = size_t(community.size());
        session = OpenSession(&settings, failure, error);
        if (!session)
            delete parseHook;
        return session;
    }

    // The engine is known already: the library must not ask for it, which would block.
    settings.flags |= SNMP_FLAGS_DONT_PROBE;
    settings.securityEngineID = reinterpret_cast<u_char*>(engine.data());
    settings.securityEngineIDLen = size_t(engine.size());
    settings.securityName = securityName.data();
    settings.securityNameLen = size_t(securityName.size());
    settings.securityLevel = target.securityLevel;
    settings.contextName = contextName.data();
    settings.contextNameLen = size_t(contextName.size());
    if (!contextEngine.isEmpty()) {
        settings.contextEngineID = reinterpret_cast<u_char*>(contextEngine.data());
        settings.contextEngineIDLen = size_t(contextEngine.size());
    }
    if (target.securityLevel >= SnmpTarget::AuthNoPriv) {
        settings.securityAuthProto = const_cast<oid*>(SnmpProtocols::Auth(target, &settings.securityAuthProtoLen));
        settings.securityAuthLocalKey = reinterpret_cast<u_char*>(authKey.data());
        settings.securityAuthLocalKeyLen = size_t(authKey.size());
    }
    if (target.securityLevel == SnmpTarget::AuthPriv) {
        settings.securityPrivProto = const_cast<oid*>(SnmpProtocols::Privacy(target, &settings.securityPrivProtoLen));
        if (!settings.securityPrivProto) {
            *failure = Failure::Other;
            *error = QString::fromLocal8Bit(snmp_api_errstring(SNMPERR_UNSUPPORTED_SEC_LEVEL));
            delete parseHook;
            return nullptr;
        }
        settings.securityPrivLocalKey = reinterpret_cast<u_char*>(privKey.data());
        settings.securityPrivLocalKeyLen = size_t(privKey.size());
    }
    session = OpenSession(&settings, failure, error);
    if (netsnmp_session* opened = session ? snmp_sess_session(session) : nullptr) {
        // The keys went into the library's user table while opening; the session's copy
        // of these pointers would outlive the buffers.
        opened->securityAuthLocalKey = nullptr;
        opened->securityAuthLocalKeyLen = 0;
        opened->securityPrivLocalKey = nullptr;
        opened->securityPrivLocalKeyLen = 0;
    } else {
        delete parseHook;
    }
    return session;
}

void* SnmpSession::OpenProbe(const SnmpTarget& target, int retries, QString* error, Failure* failure)
{
    netsnmp_session settings;
    QByteArray peer;
    InitSession(target, &peer, &settings);
    settings.retries = retries;
    char noUser[] = "";
    settings.version = SNMP_VERSION_3;
    settings.flags |= SNMP_FLAGS_DONT_PROBE;
    settings.securityName = noUser;
    settings.securityNameLen = 0;
    settings.securityLevel = SNMP_SEC_LEVEL_NOAUTH;
    // The engine is taken only from the agent's own report.
    auto* parseHook = new Hook{nullptr, nullptr, QHostAddress(target.address), quint16(target.port)};
    settings.callback_magic = parseHook;
    void* session = OpenSession(&settings, failure, error);
    // Opening clears the flag; without it, the send would ask for the engine the
    // library's own way, waiting for the answer.
    if (session)
        snmp_sess_session(session)->flags |= SNMP_FLAGS_DONT_PROBE;
    else
        delete parseHook;
    return session;
}

bool SnmpSession::SendProbe(void* session, Callback callback, void* magic)
{
    // An empty GET without user: the agent answers with a report that names its engine.
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
    pdu->version = SNMP_VERSION_3;
    pdu->securityName = strdup("");
    pdu->securityNameLen = 0;
    pdu->securityLevel = SNMP_SEC_LEVEL_NOAUTH;
    pdu->securityModel = SNMP_SEC_MODEL_USM;
    if (snmp_sess_async_send(session, pdu, callback, magic) != 0)
        return true;
    snmp_free_pdu(pdu);
    return false;
}

void SnmpSession::Close(void* session)
{
    netsnmp_session* opened = snmp_sess_session(session);
    auto* hook = opened ? static_cast<Hook*>(opened->callback_magic) : nullptr;
    snmp_sess_close(session);
    delete hook;
}

int SnmpSession::Socket(void* session)
{
    netsnmp_transport* transport = snmp_sess_transport(session);
    return transport ? transport->sock : -1;
}

QString SnmpSession::ErrorText(void* session)
{
    return TakeErrorText(snmp_sess_session(session));
}
