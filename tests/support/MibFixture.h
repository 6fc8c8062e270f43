#pragma once

#include "CSMIData.h"
#include "TestPaths.h"

#include <QStringList>

// The test modules of tests/app/kernel/mibs on top of the installation's IETF modules.
namespace MibFixture {

inline QString FixtureFolder()
{
    return TestPaths::SourceDir() + QStringLiteral("/tests/app/kernel/mibs");
}

inline QString SearchPaths()
{
    const QString mibs = TestPaths::SourceDir() + QStringLiteral("/resources/MIBs/");
    return mibs + QStringLiteral("ietf;") + mibs + QStringLiteral("iana");
}

inline QStringList Files()
{
    const QString ietf = TestPaths::SourceDir() + QStringLiteral("/resources/MIBs/ietf/");
    return {FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB"),
            FixtureFolder() + QStringLiteral("/QUAXEL-TESTV1-MIB"), ietf + QStringLiteral("SNMPv2-MIB"),
            ietf + QStringLiteral("IF-MIB")};
}

inline void Load(CSMIData* mib)
{
    mib->SetSearchPaths(SearchPaths());
    mib->LoadModules(QStringList(), Files());
}

// OIDs of the test module.
inline QString TestOid(const QString& suffix)
{
    return QStringLiteral("1.3.6.1.4.1.99991.") + suffix;
}

} // namespace MibFixture
