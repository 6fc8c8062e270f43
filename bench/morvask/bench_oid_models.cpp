// Builds the device SNMP dialog's table model and flat list model over an interface table
// of N rows (22 columns of IF-MIB's ifTable per row) stored for one device, then asks for
// every cell by position (as a view does) and by OID (as a trap does). Prints the times
// for 1,000 and 10,000 rows and each run's peak memory; each size runs in a process of its
// own.
#include "COidTableModel.h"
#include "COidVectorModel.h"
#include "CSMIData.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "SizeRuns.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr quint64 Device = 1;
constexpr int Columns = 22;

double Ms(qint64 ns)
{
    return double(ns) / 1e6;
}

int RunSize(int rows)
{
    const QString mibs = QStringLiteral(QUAXEL_BENCH_SOURCE_DIR) + QStringLiteral("/resources/MIBs/");
    CSMIData smi;
    smi.SetSearchPaths(mibs + QStringLiteral("ietf;") + mibs + QStringLiteral("iana"));
    if (!smi.LoadModules({}, {mibs + QStringLiteral("ietf/IF-MIB")})) {
        std::fprintf(stderr, "IF-MIB did not load\n");
        return 1;
    }
    FakeItemsContainer items;
    items.SetItem(Device, QStringLiteral("switch"));
    FakeKernel kernel;
    kernel.smiData = &smi;
    kernel.itemsContainer = &items;
    QStringList oids;
    for (int column = 1; column <= Columns; ++column) {
        for (int row = 1; row <= rows; ++row) {
            oids.append(QStringLiteral("1.3.6.1.2.1.2.2.1.%1.%2").arg(column).arg(row));
            items.SetPropertyByUID(Device, oids.last(), row);
        }
    }
    const QStringList patterns{QStringLiteral("1.3.6.1.2.1.2.2.1")};

    QElapsedTimer timer;
    timer.start();
    COidTableModel table(&kernel, Device, true, true, &patterns);
    const qint64 tableBuild = timer.nsecsElapsed();
    timer.restart();
    int found = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column)
            found += table.OidOf(table.index(row, column)).isEmpty() ? 0 : 1;
    }
    const qint64 tableCells = timer.nsecsElapsed();
    timer.restart();
    for (const QString& oid : std::as_const(oids))
        found += table.IndexOfOid(oid).isValid() ? 1 : 0;
    const qint64 tableByOid = timer.nsecsElapsed();

    timer.restart();
    COidVectorModel list(&kernel, Device, true, true, &patterns);
    const qint64 listBuild = timer.nsecsElapsed();
    timer.restart();
    for (const QString& oid : std::as_const(oids))
        found += list.IndexOfOid(oid, 1).isValid() ? 1 : 0;
    const qint64 listByOid = timer.nsecsElapsed();

    const double cells = double(oids.size());
    std::printf("%6d rows, %7d OIDs: table build %9.1f ms, every cell by position %9.1f ms (%6.2f us/cell), "
                "every cell by OID %9.1f ms (%6.2f us/cell)\n"
                "                        flat list build %9.1f ms, every row by OID %9.1f ms (%6.2f us/row), "
                "peak memory %ld KiB%s\n",
                rows, int(oids.size()), Ms(tableBuild), Ms(tableCells), Ms(tableCells) * 1000 / cells, Ms(tableByOid),
                Ms(tableByOid) * 1000 / cells, Ms(listBuild), Ms(listByOid), Ms(listByOid) * 1000 / cells,
                SizeRuns::PeakKilobytes(), found == 3 * oids.size() ? "" : " (cells missing!)");
    return found == 3 * oids.size() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The check program staged beside the program.
    qputenv("QUAXEL_MIB_CHECKER", QByteArrayLiteral(QUAXEL_BENCH_STAGE_DIR "/quaxel-mibcheck"));
    if (argc > 1)
        return RunSize(QByteArray(argv[1]).toInt());
    return SizeRuns::RunEach({1000, 10000});
}
