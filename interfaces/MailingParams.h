#pragma once

#include <QString>

// One named group of e-mail parameters. An empty serverAddress sends nothing.
struct MailingParams
{
    QString serverAddress;
    quint16 port = 25;
    bool useLoginAndPassword = false;
    QString login;
    QString password;
    QString fromAddress;
    QString toAddress;
};
