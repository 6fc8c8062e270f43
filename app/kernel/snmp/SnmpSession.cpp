#include "SnmpSession.h"

#include "NetSnmp.h"
#include "SnmpProtocols.h"
#include "Text8Bit.h"

#include <QByteArray>

namespace {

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

void InitSession(const SnmpTarget& target, QByteArray* peer, SnmpSession::Callback callback, void* magic,
                 netsnmp_session* settings)
{
    snmp_sess_init(settings);
    *peer = QStringLiteral("udp:%1").arg(SnmpSession::Peer(target)).toLatin1();
    settings->peername = peer->data();
    settings->retries = target.retries;
    settings->timeout = long(target.timeoutMs) * 1000L;
    settings->callback = callback;
    settings->callback_magic = magic;
}

void* OpenSession(netsnmp_session* settings, QString* error)
{
    void* session = snmp_sess_open(settings);
    if (!session)
        *error = TakeErrorText(settings);
    return session;
}

} // namespace

QString SnmpSession::Peer(const SnmpTarget& target)
{
    return QStringLiteral("%1:%2").arg(target.address).arg(target.port);
}

void* SnmpSession::Open(const SnmpTarget& target, const QByteArray& engineId, const SnmpUserKeys& keys,
                        Callback callback, void* magic, QString* error)
{
    netsnmp_session settings;
    QByteArray peer;
    InitSession(target, &peer, callback, magic, &settings);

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
    if (settings.version != SNMP_VERSION_3) {
        settings.community = reinterpret_cast<u_char*>(community.data());
        settings.community_len = size_t(community.size());
        return OpenSession(&settings, error);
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
            *error = QString::fromLocal8Bit(snmp_api_errstring(SNMPERR_UNSUPPORTED_SEC_LEVEL));
            return nullptr;
        }
        settings.securityPrivLocalKey = reinterpret_cast<u_char*>(privKey.data());
        settings.securityPrivLocalKeyLen = size_t(privKey.size());
    }
    void* session = OpenSession(&settings, error);
    if (netsnmp_session* opened = session ? snmp_sess_session(session) : nullptr) {
        // The keys went into the library's user table while opening; the session's copy
        // of these pointers would outlive the buffers.
        opened->securityAuthLocalKey = nullptr;
        opened->securityAuthLocalKeyLen = 0;
        opened->securityPrivLocalKey = nullptr;
        opened->securityPrivLocalKeyLen = 0;
    }
    return session;
}

void* SnmpSession::OpenProbe(const SnmpTarget& target, Callback callback, void* magic, QString* error)
{
    netsnmp_session settings;
    QByteArray peer;
    InitSession(target, &peer, callback, magic, &settings);
    char noUser[] = "";
    settings.version = SNMP_VERSION_3;
    settings.flags |= SNMP_FLAGS_DONT_PROBE;
    settings.securityName = noUser;
    settings.securityNameLen = 0;
    settings.securityLevel = SNMP_SEC_LEVEL_NOAUTH;
    void* session = OpenSession(&settings, error);
    // Opening clears the flag; without it, the send would ask for the engine the
    // library's own way, waiting for the answer.
    if (session)
        snmp_sess_session(session)->flags |= SNMP_FLAGS_DONT_PROBE;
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
    snmp_sess_close(session);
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
