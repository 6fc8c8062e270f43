#pragma once

#include "MailingParams.h"

#include <QString>

// The queue that event e-mails go to. The mail sender thread implements it and registers
// its single instance; while none is registered, events queue no e-mail.
class IEventMailQueue
{
public:
    // Queues one e-mail; *jobNumber becomes its number, 0 when nothing was queued.
    virtual void Enqueue(MailingParams params, QString subject, QString body, quint64* jobNumber, bool wantResult) = 0;

    // Any thread. Null unregisters.
    static void Register(IEventMailQueue* queue);
    static IEventMailQueue* Registered();

protected:
    ~IEventMailQueue() = default;
};
