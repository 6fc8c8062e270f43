// The configuration file reader on arbitrary bytes: it refuses or reads, never crashes,
// and what it reads writes back into a file it reads again.
#include "ConfigDocument.h"
#include "ConfigFileFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConfigDocument document;
    QString error;
    if (!ConfigFileFormat::Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &document, &error))
        return 0;
    ConfigDocument again;
    if (!ConfigFileFormat::Read(ConfigFileFormat::Write(document), &again, &error))
        std::abort();
    return 0;
}
