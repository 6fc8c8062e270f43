#pragma once

#include <QString>

class SecretStore;

// The update server's account as the settings give it when a run starts. The password
// lives in the secret store, never in the settings file: a clear value that an
// installation wrote there moves into the store at first use. An empty user name means
// the anonymous login.
struct UpdateServerAccount
{
    static constexpr const char* HostKey = "Fendral/UpdateServerHost";
    static constexpr const char* PortKey = "Fendral/UpdateServerPort";
    static constexpr const char* UserKey = "Fendral/UpdateServerUser";
    static constexpr const char* PasswordKey = "Fendral/UpdateServerPassword";
    // Whether the password may go to a server that offers no TLS (off unless set).
    static constexpr const char* AllowClearPasswordKey = "Fendral/UpdateServerAllowClearPassword";
    static constexpr quint16 DefaultPort = 21;

    QString host;
    quint16 port = DefaultPort;
    QString user;
    QString password;
    bool allowClearPassword = false;

    // Reads the program's settings store; the password comes from secrets.
    static UpdateServerAccount Load(SecretStore* secrets);
};
