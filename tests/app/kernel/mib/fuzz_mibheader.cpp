// Feeds arbitrary bytes to the reader of MIB files' module names and imports.
#include "MibFileHeader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const MibFileHeader header = MibFileHeader::Parse(text);
    // A module never imports itself.
    for (const QString& module : header.modules) {
        if (header.imports.contains(module))
            std::abort();
    }
    return 0;
}
