// Saves and loads a configuration of N devices on one map with one link per device
// (each with a bend point) through the configuration plug-in in the real main window;
// prints the time per device for 1,000 and 10,000 devices, the load's ratio to the save
// against its goal, and each run's peak memory.
// Each size runs in a process of its own, on a private program folder and settings
// folder; with no session bus the secrets go to the fallback file there.
#include "BenchProgramFolder.h"
#include "CMainWindow.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ItemParams.h"
#include "KnobRecord.h"
#include "ModalBoxAnswerer.h"
#include "SegmentRecord.h"
#include "SizeRuns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr double Spacing = 150.0;
// A load takes at most this many times the save of the same map.
constexpr double LoadGoal = 1.1;

void BuildMap(IItemsContainer* items, int count)
{
    const int columns = int(std::ceil(std::sqrt(double(count))));
    IItem* root = items->GetRootItem();
    ItemParams params;
    items->InitItemParams(&params, 0);
    items->CreateItem(root, &params, true, false);
    IItem* net = root->GetChild(0);
    items->InitItemParams(&params, 1);
    params.readCommunity = QStringLiteral("public");
    params.pollType = 2;
    for (int i = 0; i < count; ++i) {
        params.name = QStringLiteral("D%1").arg(i);
        params.address = QHostAddress(quint32(0x0A000000u + quint32(i) + 1));
        params.position = QPointF((i % columns) * Spacing, (i / columns) * Spacing);
        items->CreateItem(net, &params, true, false);
    }
    for (int i = 0; i < count; ++i) {
        const int j = (i % columns == columns - 1 || i + 1 == count) ? (i + columns) % count : i + 1;
        IItem* a = net->GetChild(i);
        IItem* b = net->GetChild(j);
        if (a == b)
            continue;
        const QPointF bend =
            (a->GetPictureItem()->pos() + b->GetPictureItem()->pos()) / 2.0 + QPointF(0.0, Spacing / 2.0);
        const QList<KnobRecord> knobs{KnobRecord{-1, bend}};
        const QList<SegmentRecord> segments{SegmentRecord{qint64(a->GetUID()), -1, LinkParams{}},
                                            SegmentRecord{-1, qint64(b->GetUID()), LinkParams{}}};
        items->CreateLinkFromRecords(a, b, QStringLiteral("L%1").arg(i), 0, &knobs, &segments);
    }
    items->ShowCurrentContainer();
}

qint64 TimeTrigger(CMainWindow* window, const QString& name, const QString& text)
{
    auto* action = window->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    if (!action)
        return -1;
    action->setText(text);
    QElapsedTimer timer;
    timer.start();
    action->trigger();
    return timer.nsecsElapsed();
}

int RunSize(int count)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !BenchProgramFolder::Prepare(dir.path(), {QStringLiteral("Configuration.so")}))
        return 1;
    ModalBoxAnswerer boxes;
    boxes.AnswerBoxes(QMessageBox::Ok, 100);
    auto window = std::make_unique<CMainWindow>();
    IItemsContainer* items = window->GetKernel()->GetItemsContainer();
    if (!items)
        return 1;
    BuildMap(items, count);

    const QString path = dir.filePath(QStringLiteral("bench.qxc"));
    const qint64 saveNs = TimeTrigger(window.get(), QStringLiteral("Action_SaveConfig_Silent"), path);
    TimeTrigger(window.get(), QStringLiteral("Action_NewConfig"), QString());
    const qint64 loadNs = TimeTrigger(window.get(), QStringLiteral("Action_LoadConfig_Silent"), path);
    QList<ILink*> links;
    items->GetAllLinks(&links);
    if (saveNs < 0 || loadNs < 0 || items->GetRootItem()->GetChild(0)->GetChildCount() != count)
        return 1;
    std::printf("%6d devices, %6lld links, file %8.1f KiB: save %8.1f ms (%6.1f us/device), "
                "load %8.1f ms (%6.1f us/device), load/save %.2f (goal <= %.2f), peak memory %ld KiB\n",
                count, qlonglong(links.size()), QFileInfo(path).size() / 1024.0, saveNs / 1e6, saveNs / 1e3 / count,
                loadNs / 1e6, loadNs / 1e3 / count, double(loadNs) / double(saveNs), LoadGoal,
                SizeRuns::PeakKilobytes());
    window->GetKernel()->ClearModified();
    window->close();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's own keyring stays out of it: no session bus, here or in the runtime folder.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel-bench"));
    if (argc > 1)
        return RunSize(QByteArray(argv[1]).toInt());
    return SizeRuns::RunEach({1000, 10000});
}
