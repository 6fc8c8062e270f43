// The library's one entry point, resolved by name by the program's mail sender thread.

#include "CurlMailTransfer.h"
#include "MailMessage.h"
#include "MailParamsCheck.h"
#include "QuaxelExport.h"
#include "SendMailParams.h"

#include <QCoreApplication>
#include <QDateTime>

QUAXEL_EXPORT void SendMail(SendMailParams* params)
{
    if (!params)
        return;
    QString error;
    // Nothing may unwind into the caller through a C entry point.
    try {
        error = MailParamsCheck::Problem(*params);
        if (error.isEmpty()) {
            const QByteArray message =
                MailMessage::Compose(params->fromAddress, params->toAddress, params->subject, params->body,
                                     QDateTime::currentDateTime(), MailMessage::NewMessageId(params->fromAddress));
            error = CurlMailTransfer::Send(*params, message);
        }
    } catch (...) {
        error = QCoreApplication::translate("SendMail", "Внутренняя ошибка библиотеки отправки почты.");
    }
    if (params->errorText)
        *params->errorText = error;
}
