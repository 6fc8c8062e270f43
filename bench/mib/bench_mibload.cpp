// Loads a generated set of N MIB modules that import each other (given importers
// first, so the load has to put them in import order); prints the load's time with the
// check in a child process and the same libsmi calls alone, the MIB tree's build time
// per node, and the run's peak memory. Then loads one module whose node has 5 x N
// children and prints its tree's build time per node. Run without arguments for
// N = 250, 500 and 1,000, each in a process of its own; the tree build is linear when
// its time per node stays the same.
#include "COidTreeModel.h"
#include "CSMIData.h"
#include "FakeKernel.h"
#include "MibLoadPlan.h"
#include "MibLoadRun.h"
#include "SizeRuns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int ObjectsPerModule = 24;
constexpr int WideChildrenPerModule = 5;

QString ModuleName(int i)
{
    return QStringLiteral("BENCH-M%1-MIB").arg(i);
}

// Module i hangs below module i / 2 and imports from it and from module i - 1.
QByteArray ModuleText(int i)
{
    QByteArray text = ModuleName(i).toLatin1()
                      + " DEFINITIONS ::= BEGIN\nIMPORTS\n"
                        "    OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI\n"
                        "    DisplayString FROM SNMPv2-TC";
    const QByteArray root = "benchM" + QByteArray::number(i);
    QByteArray parent = "enterprises";
    if (i > 0) {
        const QByteArray up = "benchM" + QByteArray::number(i / 2);
        text += "\n    " + up + " FROM " + ModuleName(i / 2).toLatin1();
        parent = up;
        if (i - 1 != i / 2)
            text += "\n    benchM" + QByteArray::number(i - 1) + "Value1 FROM " + ModuleName(i - 1).toLatin1();
    }
    text +=
        ";\n\n" + root + " OBJECT IDENTIFIER ::= { " + parent + " " + QByteArray::number(i == 0 ? 99900 : i) + " }\n";
    for (int k = 1; k <= ObjectsPerModule; ++k) {
        text += root + "Value" + QByteArray::number(k) + " OBJECT-TYPE\n    SYNTAX "
                + (k % 2 ? "Integer32" : "DisplayString")
                + "\n    MAX-ACCESS read-only\n    STATUS current\n    DESCRIPTION \"A value.\"\n    ::= { " + root
                + " " + QByteArray::number(k) + " }\n";
    }
    if (i > 1 && i - 1 != i / 2) {
        // Uses what it imports from module i - 1.
        text += root
                + "Copy OBJECT-TYPE\n    SYNTAX Integer32\n    MAX-ACCESS read-only\n    STATUS current\n"
                  "    DESCRIPTION \"See benchM"
                + QByteArray::number(i - 1) + "Value1.\"\n    ::= { " + root + " 100 }\n";
    }
    return text + "END\n";
}

// One node with many children, the shape libsmi and a naive tree build are slow on.
QByteArray WideModuleText(int children)
{
    QByteArray text = "BENCH-WIDE-MIB DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI;\n"
                      "benchWide OBJECT IDENTIFIER ::= { enterprises 99901 }\n";
    for (int k = 1; k <= children; ++k)
        text += "benchWide" + QByteArray::number(k) + " OBJECT IDENTIFIER ::= { benchWide " + QByteArray::number(k)
                + " }\n";
    return text + "END\n";
}

struct Figures
{
    double load = 0;
    double alone = 0;
    int loaded = 0;
    int nodes = 0;
    double build = 0;
};

bool Measure(const QStringList& files, Figures* figures)
{
    const QStringList searchFolders{QStringLiteral(QUAXEL_BENCH_STAGE_DIR) + QStringLiteral("/MIBs/ietf")};
    // The same libsmi calls in this process alone, the reference for the check's cost.
    const MibLoadPlan plan = MibLoadPlan::Make(searchFolders, {}, files);
    QElapsedTimer timer;
    timer.start();
    MibLoadRun::Start(plan.libsmiPath);
    for (const MibLoadPlan::Entry& entry : plan.entries)
        MibLoadRun::LoadFile(entry);
    MibLoadRun::Stop();
    figures->alone = timer.nsecsElapsed() / 1e9;

    CSMIData mib;
    mib.SetSearchFolders(searchFolders);
    timer.restart();
    if (!mib.LoadModules({}, files))
        return false;
    figures->load = timer.nsecsElapsed() / 1e9;
    for (const MibFileStatus& status : mib.GetFileStatuses())
        figures->loaded += status.state == MibFileStatus::Loaded ? 1 : 0;

    FakeKernel kernel;
    kernel.smiData = &mib;
    timer.restart();
    const COidTreeModel model(&kernel, QStringLiteral("1.3.6.1"), nullptr);
    figures->build = timer.nsecsElapsed() / 1e6;
    figures->nodes = model.GetNodeCount();
    return figures->loaded == files.size();
}

bool Write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

int RunSize(int modules)
{
    QTemporaryDir folder;
    QStringList files;
    for (int i = modules - 1; i >= 0; --i) {
        files.append(folder.filePath(ModuleName(i) + QStringLiteral(".mib")));
        if (!Write(files.last(), ModuleText(i)))
            return 1;
    }
    Figures set;
    if (!Measure(files, &set))
        return 1;
    const long peak = SizeRuns::PeakKilobytes();

    const QString wide = folder.filePath(QStringLiteral("BENCH-WIDE-MIB.mib"));
    Figures one;
    if (!Write(wide, WideModuleText(WideChildrenPerModule * modules)) || !Measure({wide}, &one))
        return 1;

    std::printf("%5d modules (%d loaded in import order), %6d tree nodes: load %.2f s (the same libsmi calls "
                "alone %.2f s, the check adds %.0f %%); tree build %.1f ms, %.2f us per node; peak memory %.1f MB\n",
                modules, set.loaded, set.nodes, set.load, set.alone, (set.load / set.alone - 1.0) * 100.0, set.build,
                set.build * 1000.0 / set.nodes, peak / 1024.0);
    std::printf("      one node with %5d children: load %.2f s (alone %.2f s); tree build %.1f ms, %.2f us per node\n",
                WideChildrenPerModule * modules, one.load, one.alone, one.build, one.build * 1000.0 / one.nodes);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The check program staged beside the program.
    qputenv("QUAXEL_MIB_CHECKER", QByteArrayLiteral(QUAXEL_BENCH_STAGE_DIR "/quaxel-mibcheck"));
    if (argc > 1)
        return RunSize(QString::fromLatin1(argv[1]).toInt());
    return SizeRuns::RunEach({250, 500, 1000});
}
