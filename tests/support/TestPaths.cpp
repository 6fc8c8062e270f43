/*
 * Reads each folder from its environment variable on every call; an unset variable gives an empty
 * string.
 */
#include "TestPaths.h"

#include <QtGlobal>

namespace TestPaths {

QString SourceDir()
{
    return qEnvironmentVariable("QUAXEL_SOURCE_DIR");
}
QString BuildDir()
{
    return qEnvironmentVariable("QUAXEL_BUILD_DIR");
}
QString StageDir()
{
    return qEnvironmentVariable("QUAXEL_STAGE_DIR");
}
QString Scratch()
{
    return qEnvironmentVariable("QUAXEL_TEST_SCRATCH");
}

} // namespace TestPaths
