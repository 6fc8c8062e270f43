/*
 * Stores a free trap port under the program's names, set first because a default QSettings picks
 * its storage by them.
 */
#include "ProgramSettingsFixture.h"

#include "SnmpAgent.h"

#include <QCoreApplication>
#include <QSettings>

namespace ProgramSettingsFixture {

void Prepare()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    QSettings().setValue(QStringLiteral("SNMP/TrapPort"), SnmpAgent::FreeUdpPort());
}

} // namespace ProgramSettingsFixture
