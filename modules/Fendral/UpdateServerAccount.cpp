/*
 * Builds the account from the settings, puts the default in place of an unusable port, and moves a
 * clear password from the settings into the secret store on the way.
 */
#include "UpdateServerAccount.h"

#include "SecretStore.h"

#include <QSettings>

UpdateServerAccount UpdateServerAccount::Load(SecretStore* secrets)
{
    QSettings settings;
    UpdateServerAccount account;
    account.host = settings.value(QLatin1String(HostKey)).toString();
    bool portOk = false;
    const int port = settings.value(QLatin1String(PortKey), DefaultPort).toInt(&portOk);
    // A port that is no number or lies outside 1 to 65535 becomes 21: 0 and 70000 both do, while
    // 2121 stays.
    account.port = portOk && port > 0 && port <= 65535 ? quint16(port) : DefaultPort;
    account.user = settings.value(QLatin1String(UserKey)).toString();
    account.allowClearPassword = settings.value(QLatin1String(AllowClearPasswordKey), false).toBool();

    const QString passwordKey = QLatin1String(PasswordKey);
    if (settings.contains(passwordKey)) {
        // The settings' value wins over the store's, so when the write fails this run still has
        // its password and the next load tries the move again.
        account.password = settings.value(passwordKey).toString();
        // The clear value leaves the file only once the store holds it.
        if (secrets->Write(passwordKey, account.password.toUtf8())) {
            settings.remove(passwordKey);
            settings.sync();
        }
        return account;
    }
    account.password = QString::fromUtf8(secrets->Read(passwordKey).value_or(QByteArray()));
    return account;
}
