// Any bytes must parse without a fault, and the table written back as text must read
// back into the same rows.
#include "CSNMPcHubnames.h"
#include "Text8Bit.h"

#include <cstdint>
#include <cstdlib>

namespace {

QList<HubnameEntry> Rows(CSNMPcHubnames& table)
{
    QList<HubnameEntry> rows;
    for (int row = 0; row < table.GetCount(); ++row)
        rows.append({table.GetId(row), table.GetBitFile(row)});
    return rows;
}

bool SameRows(const QList<HubnameEntry>& a, const QList<HubnameEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].Id != b[i].Id || a[i].BitFile != b[i].BitFile)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The table reads hubview/hubnames.txt at construction: point it at a folder that has none.
    const QByteArray scratch = qgetenv("QUAXEL_TEST_SCRATCH");
    qputenv("QUAXEL_PROGRAM_DIR", scratch.isEmpty() ? QByteArray("/nonexistent") : scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSNMPcHubnames table;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    table.Parse(Text8Bit::Decode(bytes));
    const QList<HubnameEntry> first = Rows(table);
    table.Parse(table.ToText());
    if (!SameRows(first, Rows(table)))
        std::abort();
    return 0;
}
