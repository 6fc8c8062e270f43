#pragma once

#include "SendMailParams.h"

#include <QString>

// What the library refuses before it talks to a server: texts that would end up inside
// SMTP commands or headers must not be able to add commands or header lines of their own.
class MailParamsCheck
{
public:
    // Empty when the record can be sent; otherwise the reason, for the caller's error text.
    static QString Problem(const SendMailParams& params);
    // The server address as a URL's host (IPv6 in brackets); empty when it is no host name
    // or IP address. Blanks around it are ignored.
    static QString UrlHost(const QString& serverAddress);
};
