// Maps from careless or hostile files: N devices put at one place, so that each is moved
// on until it overlaps no other, as a loaded map shows them; a chain of N containers each
// inside the one before, torn down as a new configuration does and as the program's exit
// does; N devices on one map torn down. Prints the time of each for N = 1,000 and 10,000
// (the chain only to the depth a configuration file may hold) and each run's peak memory.
#include "CItem.h"
#include "ItemParams.h"
#include "SizeRuns.h"
#include "TestMapHost.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

// The deepest nesting a configuration file may hold.
constexpr int ChainDepth = 1000;

double Milliseconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// A network under the root, and `params` set for a device on it.
IItem* AddNetwork(MapFixture& map, ItemParams* params)
{
    IItem* root = map.container->GetRootItem();
    map.container->InitItemParams(params, 0);
    map.container->CreateItem(root, params, true, false);
    map.container->InitItemParams(params, 1);
    return root->GetChild(0);
}

double PilePlacement(int count)
{
    MapFixture map;
    ItemParams params;
    IItem* net = AddNetwork(map, &params);
    params.position = QPointF(100, 100);
    for (int i = 0; i < count; ++i)
        map.container->CreateItem(net, &params, true, false);
    // As a load does: every device placed when its map is shown.
    QElapsedTimer timer;
    timer.start();
    map.container->ShowCurrentContainer();
    return Milliseconds(timer);
}

double ChainTeardown(int depth, bool byDeleteAll)
{
    MapFixture map;
    IItem* parent = map.container->GetRootItem();
    ItemParams params;
    map.container->InitItemParams(&params, 0);
    for (int level = 0; level < depth; ++level) {
        map.container->CreateItem(parent, &params, true, false);
        parent = parent->GetChild(0);
    }
    map.host.tree->expandAll();
    map.container->ShowContainer(parent, true);
    QElapsedTimer timer;
    timer.start();
    if (byDeleteAll)
        map.container->DeleteAll();
    else
        map.container.reset();
    return Milliseconds(timer);
}

double FlatTeardown(int count)
{
    MapFixture map;
    ItemParams params;
    IItem* net = AddNetwork(map, &params);
    for (int i = 0; i < count; ++i) {
        params.position = QPointF((i % 100) * 150.0, (i / 100) * 150.0);
        map.container->CreateItem(net, &params, true, true);
    }
    QElapsedTimer timer;
    timer.start();
    map.container->DeleteAll();
    return Milliseconds(timer);
}

int RunSize(int count)
{
    const double pile = PilePlacement(count);
    const int depth = qMin(count, ChainDepth);
    const double chainNew = ChainTeardown(depth, true);
    const double chainExit = ChainTeardown(depth, false);
    const double flat = FlatTeardown(count);
    std::printf("%6d devices at one place shown %9.1f ms; chain of %4d torn down: new %8.1f ms, exit %8.1f ms; "
                "%6d devices torn down %8.1f ms; peak memory %ld KiB\n",
                count, pile, depth, chainNew, chainExit, count, flat, SizeRuns::PeakKilobytes());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        return RunSize(QByteArray(argv[1]).toInt());
    return SizeRuns::RunEach({1000, 10000});
}
