#pragma once

#include <QString>

// The record that the outside mail library's SendMail reads by layout:
// field order and types must not change.
struct SendMailParams
{
    QString serverAddress;
    quint16 port = 25;
    bool useLoginAndPassword = false;
    QString login;
    QString password;
    QString fromAddress;
    QString toAddress;
    QString subject;
    QString body;
    // Cleared by the caller; the library leaves it empty on success and
    // writes a failure text otherwise.
    QString *errorText = nullptr;
};

extern "C" {
// SendMail as resolved from the library; nothing is taken from its result.
using SendMailFn = void (*)(SendMailParams *params);
}
