#pragma once

#include "EventTypeProperties.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class ISettings;
class QWidget;

// Opening a configuration file is no consent to run the programs its event types name.
// Lines this user has not typed or accepted on this machine are listed to them before
// they take effect, each with its event type, its program on its own and its arguments.
class CommandLineConsent
{
    Q_DECLARE_TR_FUNCTIONS(CommandLineConsent)
public:
    // Longest event type identifier shown; a longer one is cut.
    static constexpr qsizetype ShownIdentifier = 80;

    // The types whose command line would run and that this user has not accepted.
    static QList<EventTypeProperties> Unaccepted(ISettings* settings, const QList<EventTypeProperties>& types);
    // True when the user allows the lines of these types.
    static bool Ask(QWidget* parent, const QString& file, const QList<EventTypeProperties>& types);
};
