#include "BenchProgram.h"

#include "BenchProgramFolder.h"
#include "CMainWindow.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ItemParams.h"
#include "KnobRecord.h"
#include "MapGrid.h"
#include "SegmentRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>

namespace {

// Every file of the stage's folder, copied: the program loads its plug-ins from its own folder.
bool CopyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QStringList files = QDir(from).entryList(QDir::Files);
    for (const QString& file : files) {
        if (!QFile::copy(from + u'/' + file, to + u'/' + file))
            return false;
    }
    return true;
}

} // namespace

void BenchProgram::PrepareProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The program looks for its MIB checker beside itself; the bench is elsewhere.
    qputenv("QUAXEL_MIB_CHECKER", QByteArrayLiteral(QUAXEL_BENCH_STAGE_DIR "/quaxel-mibcheck"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel-bench"));
}

BenchProgram::BenchProgram()
{
    if (!m_dir.isValid() || !PrepareFolder())
        return;
    m_boxes.AnswerBoxes(QMessageBox::Ok, 100);
    m_window = std::make_unique<CMainWindow>();
}

BenchProgram::~BenchProgram()
{
    if (!m_window)
        return;
    m_window->GetKernel()->ClearModified();
    m_window->close();
    m_window.reset();
}

bool BenchProgram::PrepareFolder()
{
    const QString stage = QStringLiteral(QUAXEL_BENCH_STAGE_DIR);
    const QString folder = m_dir.path();
    return BenchProgramFolder::Prepare(folder, {})
           && CopyFolder(stage + QStringLiteral("/Modules/Optional"), folder + QStringLiteral("/Modules/Optional"))
           && CopyFolder(stage + QStringLiteral("/Modules/Pictures"), folder + QStringLiteral("/Modules/Pictures"));
}

IItemsContainer* BenchProgram::Items() const
{
    return m_window ? m_window->GetKernel()->GetItemsContainer() : nullptr;
}

QString BenchProgram::FilePath(const QString& name) const
{
    return m_dir.filePath(name);
}

bool BenchProgram::ShowWithMapView(const QSize& size)
{
    // About the size the trees and tab pages leave the map view; corrected once shown.
    m_window->resize(size + QSize(400, 300));
    m_window->show();
    QCoreApplication::processEvents();
    // The window grows by what the map view lacks; the trees and tab pages keep their width.
    const QSize lacking = size - m_window->graphicsView->size();
    m_window->resize(m_window->size() + lacking);
    QCoreApplication::processEvents();
    return m_window->graphicsView->size() == size;
}

IItem* BenchProgram::BuildNetwork(IItemsContainer* items, int count, IItem** inner)
{
    const MapGrid grid(count);
    IItem* root = items->GetRootItem();
    ItemParams params;
    items->InitItemParams(&params, 0);
    // Shown at once, while still empty, as a network made by the operator is.
    items->CreateItem(root, &params, true, true);
    IItem* net = root->GetChild(root->GetChildCount() - 1);
    items->InitItemParams(&params, 1);
    params.readCommunity = QStringLiteral("public");
    // Nothing is polled: the addresses are this machine's own, but a bench sends no traffic.
    params.pollType = 0;
    for (int i = 0; i < count; ++i) {
        params.name = QStringLiteral("D%1").arg(i);
        params.address = QHostAddress(quint32(0x7F010000u + quint32(i) + 1));
        params.position = grid.Position(i);
        items->CreateItem(net, &params, true, false);
    }
    for (int i = 0; i < count; ++i) {
        IItem* a = net->GetChild(i);
        IItem* b = net->GetChild(grid.Neighbour(i));
        if (a == b)
            continue;
        const QList<KnobRecord> knobs{
            KnobRecord{-1, MapGrid::Bend(a->GetPictureItem()->pos(), b->GetPictureItem()->pos())}};
        const QList<SegmentRecord> segments{SegmentRecord{qint64(a->GetUID()), -1, LinkParams{}},
                                            SegmentRecord{-1, qint64(b->GetUID()), LinkParams{}}};
        items->CreateLinkFromRecords(a, b, QStringLiteral("L%1").arg(i), 0, &knobs, &segments);
    }
    items->InitItemParams(&params, 0);
    params.position = grid.BelowGrid();
    items->CreateItem(net, &params, true, false);
    IItem* small = net->GetChild(net->GetChildCount() - 1);
    items->InitItemParams(&params, 1);
    params.pollType = 0;
    params.position = QPointF();
    items->CreateItem(small, &params, true, false);
    if (inner)
        *inner = small;
    return net;
}
