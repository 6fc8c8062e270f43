#include "SnmpSession.h"

#include "NetSnmp.h"
#include "Text8Bit.h"

#include <QByteArray>

namespace {

void SetKey(const oid* hashProtocol, size_t hashLength, const QString& password, u_char* key, size_t* keyLength,
            bool* ok)
{
    QByteArray bytes = Text8Bit::Encode(password);
    *keyLength = USM_AUTH_KU_LEN;
    if (bytes.isEmpty()
        || generate_Ku(hashProtocol, u_int(hashLength), reinterpret_cast<u_char*>(bytes.data()), size_t(bytes.size()),
                       key, keyLength)
               != SNMPERR_SUCCESS)
        *ok = false;
}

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

} // namespace

void* SnmpSession::Open(const SnmpTarget& target, Callback callback, void* magic, QString* error, bool* timedOut)
{
    *timedOut = false;
    netsnmp_session settings;
    snmp_sess_init(&settings);
    QByteArray peer = QStringLiteral("udp:%1:%2").arg(target.address).arg(target.port).toLatin1();
    settings.peername = peer.data();
    settings.retries = target.retries;
    settings.timeout = long(target.timeoutMs) * 1000L;
    settings.callback = callback;
    settings.callback_magic = magic;

    QByteArray community = Text8Bit::Encode(target.community);
    QByteArray securityName = Text8Bit::Encode(target.securityName);
    QByteArray contextName = Text8Bit::Encode(target.contextName);
    QByteArray contextEngine = QByteArray::fromHex(target.contextEngineID.toLatin1());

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
    } else {
        settings.securityName = securityName.data();
        settings.securityNameLen = size_t(securityName.size());
        settings.securityLevel = target.securityLevel;
        settings.contextName = contextName.data();
        settings.contextNameLen = size_t(contextName.size());
        if (!contextEngine.isEmpty()) {
            settings.contextEngineID = reinterpret_cast<u_char*>(contextEngine.data());
            settings.contextEngineIDLen = size_t(contextEngine.size());
        }
        bool ok = true;
        if (target.securityLevel >= SnmpTarget::AuthNoPriv) {
            if (target.authProtocol == 1) {
                settings.securityAuthProto = usmHMACMD5AuthProtocol;
                settings.securityAuthProtoLen = OID_LENGTH(usmHMACMD5AuthProtocol);
            } else {
                settings.securityAuthProto = usmHMACSHA1AuthProtocol;
                settings.securityAuthProtoLen = OID_LENGTH(usmHMACSHA1AuthProtocol);
            }
            SetKey(settings.securityAuthProto, settings.securityAuthProtoLen, target.authPassword,
                   settings.securityAuthKey, &settings.securityAuthKeyLen, &ok);
        }
        if (target.securityLevel == SnmpTarget::AuthPriv) {
            switch (target.privProtocol) {
            case 1:
                settings.securityPrivProto = usmDESPrivProtocol;
                settings.securityPrivProtoLen = OID_LENGTH(usmDESPrivProtocol);
                break;
            case 4:
                settings.securityPrivProto = usmAESPrivProtocol;
                settings.securityPrivProtoLen = OID_LENGTH(usmAESPrivProtocol);
                break;
            case 5:
                settings.securityPrivProto = usmAES192PrivProtocol;
                settings.securityPrivProtoLen = OID_LENGTH(usmAES192PrivProtocol);
                break;
            case 6:
                settings.securityPrivProto = usmAES256PrivProtocol;
                settings.securityPrivProtoLen = OID_LENGTH(usmAES256PrivProtocol);
                break;
            default:
                ok = false;
                break;
            }
            if (ok)
                SetKey(settings.securityAuthProto, settings.securityAuthProtoLen, target.privPassword,
                       settings.securityPrivKey, &settings.securityPrivKeyLen, &ok);
        }
        if (!ok) {
            *error = QStringLiteral("Invalid SNMPv3 security settings");
            return nullptr;
        }
    }

    void* session = snmp_sess_open(&settings);
    if (!session) {
        *timedOut = settings.s_snmp_errno == SNMPERR_TIMEOUT;
        *error = TakeErrorText(&settings);
    }
    return session;
}

void SnmpSession::Close(void* session)
{
    netsnmp_session* state = snmp_sess_session(session);
    const bool v3 = state && state->version == SNMP_VERSION_3;
    QByteArray engine;
    QByteArray name;
    if (v3) {
        engine = QByteArray(reinterpret_cast<const char*>(state->securityEngineID), int(state->securityEngineIDLen));
        name = QByteArray(state->securityName, int(state->securityNameLen));
    }
    snmp_sess_close(session);
    if (v3 && !engine.isEmpty()) {
        // The library keeps the first keys it saw for an engine and user; forget them so
        // the next request is checked with its own credentials.
        while (usmUser* user =
                   usm_get_user(reinterpret_cast<u_char*>(engine.data()), size_t(engine.size()), name.data())) {
            usm_remove_user(user);
            usm_free_user(user);
        }
    }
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
