#pragma once

#include "EventTypeProperties.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class ISettings;
class QWidget;

// Opening a configuration file is no consent to run the programs its event types name.
// Lines this user has not typed or accepted on this machine are listed to them before
// they take effect; accepted, they are remembered; declined, their event types load with
// the command line kept but not run.
class CommandLineConsent
{
    Q_DECLARE_TR_FUNCTIONS(CommandLineConsent)
public:
    static void Ask(ISettings* settings, QWidget* parent, const QString& file, QList<EventTypeProperties>* types);

private:
    // The line as the operator must see it: control and formatting characters spelled out,
    // so that a line cannot hide part of itself.
    static QString Visible(const QString& line);
};
