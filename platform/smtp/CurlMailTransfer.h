#pragma once

#include "SendMailParams.h"

#include <QByteArray>
#include <QString>

// One SMTP delivery over libcurl: STARTTLS whenever the server offers it (implicit TLS on
// port 465) and required with a login, certificates checked against the system's store,
// AUTH only when asked for, and time limits so that a dead or silent server cannot hold
// the caller for long.
class CurlMailTransfer
{
public:
    // Names a PEM file of further trusted CA certificates, used besides the system's store.
    static constexpr const char* ExtraCaVariable = "QUAXEL_SMTP_CA_FILE";
    static constexpr long ConnectTimeoutSeconds = 10;
    static constexpr long ResponseTimeoutSeconds = 20;
    static constexpr long TotalTimeoutSeconds = 60;

    // Sends the message to params.toAddress; empty on success, otherwise the failure.
    // The text never holds the password or the AUTH exchange.
    static QString Send(const SendMailParams& params, const QByteArray& message);

    // The text with the password and its AUTH encodings masked.
    static QString WithoutSecrets(QString text, const SendMailParams& params);
};
