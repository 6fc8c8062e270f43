// Feeds arbitrary bytes to the reader of the MIB check's kept verdicts.
#include "MibVerdictCache.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray identity("limit=15000 libsmi=2:27:0 check=1-2");
    const MibVerdictCache cache = MibVerdictCache::Parse(bytes, identity);
    // What is read is written back as it was read.
    if (!cache.verdicts.isEmpty() && MibVerdictCache::Parse(cache.Serialize(), identity).verdicts != cache.verdicts)
        std::abort();
    return 0;
}
