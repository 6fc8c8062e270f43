#pragma once

#include "MailingParams.h"

#include <QString>

// One queued e-mail of the mail sender thread.
struct MailJob
{
    MailingParams params;
    QString subject;
    QString body;
    // The sender keeps the error text for the caller to collect.
    bool wantResult = false;
};
