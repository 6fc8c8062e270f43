/*
 * Turns an SNMPv3 user's passwords into keys localised to one engine and remembers them. Keys
 * checks the passwords, digests everything the keys depend on and looks that digest up under the
 * mutex. On a miss it derives the keys with the mutex released, then takes it again to store them.
 * A failure is returned with its text and not stored, so the next call tries again.
 */
#include "SnmpKeyCache.h"

#include "NetSnmp.h"
#include "SnmpProtocols.h"
#include "Text8Bit.h"

#include <QCoreApplication>
#include <QCryptographicHash>

namespace {

// A password's key localised to the engine (RFC 3414, A.2). The library's two functions
// only hash what they are given (the password is checked for length before, so they have
// nothing to log): they need not hold its lock.
QByteArray LocalisedKey(const oid* hash, size_t hashLength, const QByteArray& engineId, QByteArray password)
{
    u_char ku[USM_AUTH_KU_LEN];
    // Goes in as the buffer's capacity and comes out as the length written, such as 16 bytes for
    // MD5 or 20 for SHA-1.
    size_t kuLength = sizeof ku;
    if (generate_Ku(hash, u_int(hashLength), reinterpret_cast<u_char*>(password.data()), size_t(password.size()), ku,
                    &kuLength)
        != SNMPERR_SUCCESS)
        return {};
    u_char kul[USM_AUTH_KU_LEN];
    size_t kulLength = sizeof kul;
    if (generate_kul(hash, u_int(hashLength), reinterpret_cast<const u_char*>(engineId.constData()),
                     size_t(engineId.size()), ku, kuLength, kul, &kulLength)
        != SNMPERR_SUCCESS)
        return {};
    return QByteArray(reinterpret_cast<const char*>(kul), int(kulLength));
}

QString ShortPasswordText(const QString& user)
{
    return QCoreApplication::translate("CSnmp", "Пароль SNMPv3 пользователя %1 короче %2 символов: задайте в "
                                                "параметрах устройства пароль не короче %2 символов.")
        .arg(user)
        .arg(USM_LENGTH_P_MIN);
}

} // namespace

std::optional<SnmpUserKeys> SnmpKeyCache::Keys(const QByteArray& engineId, const SnmpTarget& target, QString* error)
{
    const bool auth = target.securityLevel >= SnmpTarget::AuthNoPriv;
    const bool priv = target.securityLevel == SnmpTarget::AuthPriv;
    const QByteArray authPassword = auth ? Text8Bit::Encode(target.authPassword) : QByteArray();
    const QByteArray privPassword = priv ? Text8Bit::Encode(target.privPassword) : QByteArray();
    // Lengths count encoded bytes, not characters, and a password that the security level does not
    // use is not checked.
    if ((auth && authPassword.size() < USM_LENGTH_P_MIN) || (priv && privPassword.size() < USM_LENGTH_P_MIN)) {
        *error = ShortPasswordText(target.securityName);
        return std::nullopt;
    }

    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The length before each part keeps boundaries apart: "ab", "c" gives "2:ab1:c", while "a",
    // "bc" gives "1:a2:bc". Protocols and passwords the level does not use enter as 0 or empty, so
    // changing them still finds the same entry.
    for (const QByteArray& part :
         {engineId, Text8Bit::Encode(target.securityName), QByteArray::number(target.securityLevel),
          QByteArray::number(auth ? target.authProtocol : 0), QByteArray::number(priv ? target.privProtocol : 0),
          authPassword, privPassword}) {
        digest.addData(QByteArray::number(part.size()) + ':');
        digest.addData(part);
    }
    const QByteArray identity = digest.result();
    {
        QMutexLocker lock(&m_mutex);
        const auto known = m_keys.constFind(identity);
        if (known != m_keys.constEnd())
            return *known;
    }

    SnmpUserKeys keys;
    keys.identity = identity;
    // Without authentication both keys stay empty, and the entry holds just its identity.
    if (auth) {
        size_t hashLength = 0;
        const oid* hash = SnmpProtocols::Auth(target, &hashLength);
        keys.authKey = LocalisedKey(hash, hashLength, engineId, authPassword);
        // The privacy key is derived with the authentication protocol's hash.
        if (priv)
            keys.privKey = LocalisedKey(hash, hashLength, engineId, privPassword);
        // LocalisedKey returns an empty array when either hashing step fails.
        if (keys.authKey.isEmpty() || (priv && keys.privKey.isEmpty())) {
            *error = QCoreApplication::translate("CSnmp", "Не удается получить ключи SNMPv3 пользователя %1 из его "
                                                          "паролей: проверьте пароли в параметрах устройства.")
                         .arg(target.securityName);
            return std::nullopt;
        }
    }
    QMutexLocker lock(&m_mutex);
    // Two threads that missed together both derive; their keys are equal, so the second insert
    // changes nothing.
    m_keys.insert(identity, keys);
    return keys;
}
