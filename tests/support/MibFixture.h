#pragma once

#include "CSMIData.h"
#include "TestPaths.h"

#include <QFile>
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

// The check's verdicts that earlier tests left would spare the check files that a test
// makes it crash or hang on: each test starts with an empty cache folder of its own.
inline void FreshCacheFolder()
{
    static int count = 0;
    const QString folder = TestPaths::Scratch() + QStringLiteral("/cache-%1").arg(++count);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder));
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
