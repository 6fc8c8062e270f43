#pragma once

#include "MailingParams.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>

class QWidget;

// A configuration file that keeps a group's server, port and login may still change who
// receives its mail: the password stored for that group goes to the new recipients only
// once the user has seen them and agreed.
class RecipientsConsent
{
    Q_DECLARE_TR_FUNCTIONS(RecipientsConsent)
public:
    // Longest group name shown; a longer one is cut.
    static constexpr qsizetype ShownGroupName = 80;

    // held: group name to the group as its password was saved; groups: the groups now.
    // True when the user allows the new recipients.
    static bool Ask(QWidget* parent, const QString& file, const QMap<QString, MailingParams>& held,
                    const QMap<QString, MailingParams>& groups);
};
