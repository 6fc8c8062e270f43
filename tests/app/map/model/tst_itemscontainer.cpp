/*
 * Drives the items container through a real tree and scene with a faked kernel and host, and
 * checks what it does with UIDs, addresses, zoom, selection, dialogs and deletion. A test builds a
 * fixture, adds items under the root, calls the container and then looks at its answers by UID, at
 * the scene and tree, and at what the fakes recorded, such as history, menus and confirmations.
 * Adding a container also makes it the shown one, which many tests rely on to have the right map
 * in view. UIDs needed after a deletion are read before it, because the item pointers are dead
 * afterwards. The last test runs the by-UID calls from a second thread while this one edits and
 * removes items.
 */
#include "CItem.h"
#include "CItemTreeModel.h"
#include "CScene.h"
#include "ItemParams.h"
#include "TestMapHost.h"

#include <QAction>
#include <QtTest>

#include <sys/resource.h>

#include <atomic>
#include <limits>
#include <thread>

namespace {

// Replaces the tree selection with these rows, one select call per row. The selection therefore
// passes through empty and partial states, and slots that follow it run on each of them.
void SelectRows(MapFixture& map, const QList<IItem*>& items)
{
    QItemSelectionModel* selection = map.host.tree->selectionModel();
    selection->clearSelection();
    for (IItem* item : items)
        selection->select(map.container->GetItemTreeModel()->IndexOf(item), QItemSelectionModel::Select);
}

} // namespace

// The items container: UIDs, by-UID answers, zoom, deletion, selection and
// the registry under load from another thread.
class TestItemsContainer : public QObject
{
    Q_OBJECT

private slots:
    void uidSequence();
    void createWithOwnUid();
    void byUidDefaults_data();
    void byUidDefaults();
    void uidByAddress();
    void zoom_data();
    void zoom();
    void uidNeverReused_data();
    void uidNeverReused();
    void recursiveDeletionConfirmsEveryUid();
    void deleteAllLeavesTheEmptyRootShown();
    void deepNestingTornDown_data();
    void deepNestingTornDown();
    void deletingShownContainerShowsParent();
    void deleteSelectedFromTreeAndScene();
    void boldRule();
    void eventCountIgnoresUidZero();
    void interactiveCreation_data();
    void interactiveCreation();
    void newItemsSideBySide_data();
    void newItemsSideBySide();
    void editItem();
    void activation();
    void selectByUid();
    void workerThreadDuringDeletion();
};

// The root holds UID 0, so the first item gets 1. GetNextUID looks without taking: it returns 1
// and the first item still receives 1. UID 2 is freed by the removal but not given out again, so
// the next item is 3.
void TestItemsContainer::uidSequence()
{
    MapFixture map;
    QCOMPARE(map.container->GetNextUID(), quint64(1));
    QCOMPARE(map.container->GetItemByUID(0), map.container->GetRootItem());
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    CItem* second = map.Add(net, 1, QStringLiteral("D"));
    QCOMPARE(net->GetUID(), quint64(1));
    QCOMPARE(second->GetUID(), quint64(2));
    map.container->RemoveItemRecursive(second, true);
    CItem* third = map.Add(net, 1, QStringLiteral("E"));
    QCOMPARE(third->GetUID(), quint64(3));
    QCOMPARE(map.container->GetNextUID(), quint64(4));
}

void TestItemsContainer::createWithOwnUid()
{
    MapFixture map;
    ItemParams params;
    map.container->InitItemParams(&params, 1);
    // With the third argument false the item keeps this UID. The counter stays at 1 and the map is
    // not marked as changed, as suits items restored from storage.
    params.uid = 7;
    map.container->CreateItem(map.container->GetRootItem(), &params, false, true);
    QCOMPARE(map.container->GetItemByUID(7)->GetUID(), quint64(7));
    QCOMPARE(map.container->GetNextUID(), quint64(1));
    QVERIFY(!map.container->IsModified());
}

// UIDs in use are stepped over: with 5, 6 and 8 taken and the counter at 5, the first new item
// gets 7 and the next, passing 8, gets 9.
void TestItemsContainer::uidNeverReused_data()
{
    // Items restored with UIDs of their own, then a counter set from outside.
    QTest::addColumn<QList<quint64>>("restored");
    QTest::addColumn<quint64>("counter");
    QTest::addColumn<QList<quint64>>("handedOut");
    constexpr quint64 last = std::numeric_limits<quint64>::max();
    QTest::newRow("counter ahead") << QList<quint64>{5} << quint64(9) << QList<quint64>{9, 10};
    QTest::newRow("counter on UIDs in use") << QList<quint64>{5, 6, 8} << quint64(5) << QList<quint64>{7, 9};
    // Past the end it wraps, never onto the root's 0 nor an item's UID.
    QTest::newRow("counter at the end") << QList<quint64>{1} << last << QList<quint64>{last, 2};
    // 0 belongs to the root, so a counter standing there moves on to 1.
    QTest::newRow("counter wrapped to 0") << QList<quint64>{} << quint64(0) << QList<quint64>{1, 2};
}

void TestItemsContainer::uidNeverReused()
{
    QFETCH(QList<quint64>, restored);
    QFETCH(quint64, counter);
    QFETCH(QList<quint64>, handedOut);
    MapFixture map;
    IItem* root = map.container->GetRootItem();
    ItemParams params;
    map.container->InitItemParams(&params, 0);
    for (quint64 uid : std::as_const(restored)) {
        params.uid = uid;
        map.container->CreateItem(root, &params, false, false);
    }
    // Set after the restored items exist, so the counter may point straight at one of them and the
    // clash has to be resolved when the next UID is handed out.
    map.container->SetNextUID(counter);
    QList<quint64> uids;
    for (int i = 0; i < handedOut.size(); ++i)
        uids.append(map.Add(root, 1, QStringLiteral("new"))->GetUID());
    QCOMPARE(uids, handedOut);
    // The new items must not have displaced the root or a restored item in the lookup by UID.
    QCOMPARE(map.container->GetItemByUID(0), root);
    for (quint64 uid : std::as_const(restored))
        QCOMPARE(map.container->GetItemByUID(uid)->GetUID(), uid);
}

void TestItemsContainer::byUidDefaults_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("deleted device") << true;
    QTest::newRow("never used") << false;
}

// An unknown UID must give plain defaults and leave the caller's data alone. Both kinds are tried:
// one that belonged to a removed device and one that was never handed out.
void TestItemsContainer::byUidDefaults()
{
    QFETCH(bool, deleted);
    MapFixture map;
    ItemParams params;
    map.container->InitItemParams(&params, 1);
    // Ports other than the usual ones, so that the 23 and 22 read for the missing item can only be
    // defaults and not leftovers of the removed device.
    params.telnetPort = 2323;
    params.sshPort = 2222;
    map.container->CreateItem(map.container->GetRootItem(), &params, true, true);
    IItem* item = map.container->GetRootItem()->GetChild(0);
    // The UID is copied here because the item itself is gone after the removal.
    const quint64 uid = deleted ? item->GetUID() : 99;
    QCOMPARE(map.container->GetTelnetPortByUID(item->GetUID()), 2323);
    if (deleted)
        map.container->RemoveItemRecursive(item, true);

    QVERIFY(!map.container->GetItemByUID(uid));
    QCOMPARE(map.container->GetNameByUID(uid), QString());
    QVERIFY(!map.container->HasAddressByUID(uid));
    QCOMPARE(map.container->GetAddressByUID(uid), QHostAddress(QStringLiteral("0.0.0.0")));
    QCOMPARE(map.container->GetTelnetPortByUID(uid), 23);
    QCOMPARE(map.container->GetSshPortByUID(uid), 22);
    QVERIFY(!map.container->GetCatchTrapsByUID(uid));
    map.container->SetPropertyByUID(uid, QStringLiteral("k"), 1);
    // The map already holds an entry. It must survive, and the key set just before on the missing
    // UID must not turn up.
    QMap<QString, QVariant> properties{{QStringLiteral("kept"), 1}};
    map.container->GetPropertiesByUID(uid, &properties);
    QCOMPARE(properties.keys(), QStringList{QStringLiteral("kept")});
    ItemParams out;
    // A failed lookup returns false and leaves the output as it was, which this name shows.
    out.name = QStringLiteral("kept");
    QVERIFY(!map.container->GetItemParamsByUID(uid, &out));
    QCOMPARE(out.name, QStringLiteral("kept"));
    // Events for a missing item have nothing to change; the calls must simply return.
    map.container->UpdateItemEventCount(uid, 3, true);
    map.container->ItemEventChanged(uid, true);
}

// The trap sender's device: the lowest UID among the items with that address, kept in
// step with additions, address edits and removals.
void TestItemsContainer::uidByAddress()
{
    MapFixture map;
    IItem* root = map.container->GetRootItem();
    const auto add = [&](quint64 uid, const QString& address) {
        ItemParams params;
        map.container->InitItemParams(&params, 1);
        params.uid = uid;
        params.address = QHostAddress(address);
        map.container->CreateItem(root, &params, false, true);
        return map.container->GetItemByUID(uid);
    };
    const QHostAddress shared(QStringLiteral("192.0.2.1"));
    const QHostAddress other(QStringLiteral("192.0.2.2"));
    const QHostAddress moved(QStringLiteral("192.0.2.3"));
    // Enough items sharing one address that the registry's own order is not the UIDs'.
    for (quint64 uid = 60; uid > 20; --uid)
        add(uid, shared.toString());
    IItem* lowest = add(5, shared.toString());
    add(9, other.toString());
    QCOMPARE(map.container->GetUIDByAddress(shared), quint64(5));
    QCOMPARE(map.container->GetUIDByAddress(other), quint64(9));
    QCOMPARE(map.container->GetUIDByAddress(moved), quint64(0));
    QCOMPARE(map.container->GetUIDByAddress(QHostAddress(QHostAddress::AnyIPv4)), quint64(0));

    // The edit runs inside StoreItemEdit, after which the address lookup must follow it: UID 5
    // leaves the shared address, whose lowest holder is now 21, and answers for the new one.
    map.container->StoreItemEdit([&] { lowest->SetAddress(moved); });
    QCOMPARE(map.container->GetUIDByAddress(shared), quint64(21));
    QCOMPARE(map.container->GetUIDByAddress(moved), quint64(5));

    // With 21 removed the answer must move to 22, the next lowest that still has the address.
    map.container->RemoveItemRecursive(map.container->GetItemByUID(21), true);
    QCOMPARE(map.container->GetUIDByAddress(shared), quint64(22));
    map.container->DeleteAll();
    QCOMPARE(map.container->GetUIDByAddress(other), quint64(0));
}

// The zoom is held between 0.05 and 4.0 and one step is a factor of 1.25. From 3.5 a step in would
// give 4.375 and is cut to 4.0; from 0.06 a step out would give 0.048 and is raised to 0.05. The
// argument column matters to the set rows alone.
void TestItemsContainer::zoom_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("argument");
    QTest::addColumn<double>("expected");
    QTest::newRow("set below range") << "set" << 1.0 << 0.01 << 0.05;
    QTest::newRow("set above range") << "set" << 1.0 << 5.0 << 4.0;
    QTest::newRow("set inside") << "set" << 1.0 << 1.5 << 1.5;
    QTest::newRow("set lower bound") << "set" << 1.0 << 0.05 << 0.05;
    QTest::newRow("in") << "in" << 1.0 << 0.0 << 1.25;
    QTest::newRow("in to the top") << "in" << 3.5 << 0.0 << 4.0;
    QTest::newRow("out") << "out" << 1.25 << 0.0 << 1.0;
    QTest::newRow("out to the bottom") << "out" << 0.06 << 0.0 << 0.05;
    QTest::newRow("normal") << "normal" << 3.0 << 0.0 << 1.0;
}

void TestItemsContainer::zoom()
{
    QFETCH(QString, operation);
    QFETCH(double, start);
    QFETCH(double, argument);
    QFETCH(double, expected);
    MapFixture map;
    // The new container becomes the shown one, so the zoom calls act on it and not on the root.
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    net->SetScale(start);
    // SetZoom takes a pointer and writes the limited value back, so the caller can show the zoom
    // that was really applied.
    double value = argument;
    if (operation == QLatin1String("set"))
        map.container->SetZoom(&value);
    else if (operation == QLatin1String("in"))
        map.container->ZoomIn();
    else if (operation == QLatin1String("out"))
        map.container->ZoomOut();
    else
        map.container->ZoomNormal();
    QCOMPARE(net->GetScale(), expected);
    if (operation == QLatin1String("set"))
        QCOMPARE(value, expected);
    // The view must follow the stored scale, equally in both directions.
    QCOMPARE(map.host.view->transform().m11(), expected);
    QCOMPARE(map.host.view->transform().m22(), expected);
    // The map of another container keeps its own zoom.
    QCOMPARE(map.container->GetRootItem()->GetScale(), 1.0);
}

// Deletion goes depth first with children in their order: D1, then D2 before its parent N2, then
// D3 and at last N1. The kernel hears of each UID once, in that order.
void TestItemsContainer::recursiveDeletionConfirmsEveryUid()
{
    MapFixture map;
    CItem* n1 = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N1"));
    CItem* d1 = map.Add(n1, 1, QStringLiteral("D1"));
    CItem* n2 = map.Add(n1, 0, QStringLiteral("N2"));
    CItem* d2 = map.Add(n2, 1, QStringLiteral("D2"));
    CItem* d3 = map.Add(n1, 1, QStringLiteral("D3"));
    // Read before the deletion, which destroys all five items.
    const QList<quint64> order{d1->GetUID(), d2->GetUID(), n2->GetUID(), d3->GetUID(), n1->GetUID()};
    map.container->DeleteAll();
    QList<quint64> confirmed;
    for (const auto& confirmation : map.kernel.Confirmations()) {
        QVERIFY(!confirmation.second);
        confirmed.append(confirmation.first);
    }
    QCOMPARE(confirmed, order);
    for (quint64 uid : order)
        QVERIFY(!map.container->GetItemByUID(uid));
    // N2 was on show when it was deleted, so the container has to fall back to the root instead of
    // keeping a dead pointer.
    QCOMPARE(map.container->GetShownContainer(), map.container->GetRootItem());
    QCOMPARE(map.container->GetItemTreeModel()->rowCount(), 0);
    QVERIFY(map.container->GetMapScene()->items().isEmpty());
    QVERIFY(map.container->IsModified());
}

void TestItemsContainer::deleteAllLeavesTheEmptyRootShown()
{
    // A shown map with a link, a bend point and a device of another map linked to it,
    // zoomed apart from the root.
    MapFixture map;
    IItem* root = map.container->GetRootItem();
    CItem* net = map.Add(root, 0, QStringLiteral("N"));
    CItem* other = map.Add(root, 0, QStringLiteral("Other"));
    CItem* a = map.Add(net, 1, QStringLiteral("A"), QPointF(0, 0));
    CItem* b = map.Add(net, 1, QStringLiteral("B"), QPointF(300, 0));
    CItem* far = map.Add(other, 1, QStringLiteral("Far"), QPointF(100, 200));
    // Bend points have negative numbers and items their UIDs, so the two cannot be confused in a
    // segment's ends. The link runs from A to bend -1 and from there to B.
    const QList<KnobRecord> knobs{KnobRecord{-1, QPointF(150, 120)}};
    const QList<SegmentRecord> segments{SegmentRecord{qint64(a->GetUID()), -1, LinkParams{}},
                                        SegmentRecord{-1, qint64(b->GetUID()), LinkParams{}}};
    map.container->CreateLinkFromRecords(a, b, QStringLiteral("L"), 0, &knobs, &segments);
    map.container->CreateLink(b, far, QString(), nullptr);
    // Half the root's scale of 1.0, so a zoom left over from this map would show in the last
    // checks.
    net->SetScale(0.5);
    // Adding the other container had put that one on show, so this map has to be brought back.
    map.container->ShowContainer(net, false);
    QVERIFY(!map.container->GetMapScene()->items().isEmpty());

    map.container->DeleteAll();
    QCOMPARE(map.container->GetShownContainer(), root);
    QCOMPARE(root->GetChildCount(), 0);
    QVERIFY(map.container->GetMapScene()->items().isEmpty());
    // The entries named containers that no longer exist, so none may remain to go back to.
    QVERIFY(map.host.history.isEmpty());
    // The root is shown at its own zoom, as a map shown afresh is.
    QCOMPARE(map.host.zoomEntries.constLast(), root->GetScale());
    QCOMPARE(map.host.view->transform().m11(), root->GetScale());
}

void TestItemsContainer::deepNestingTornDown_data()
{
    QTest::addColumn<bool>("byDeleteAll");
    QTest::newRow("new configuration") << true;
    QTest::newRow("program closes") << false;
}

// Walking the tree by recursion would need a stack frame for each of the 2000 levels; the small
// stack makes such a walk fail here rather than on some user's deep map.
void TestItemsContainer::deepNestingTornDown()
{
    // With the stack held to 384 KiB, far deeper than one call per level allows, with the
    // deepest map shown.
    QFETCH(bool, byDeleteAll);
    constexpr int Depth = 2000;
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_STACK, &previous), 0);
    // A copy with just the soft limit changed. The hard limit stays, since an ordinary process
    // could not raise it again.
    rlimit small = previous;
    small.rlim_cur = 384 * 1024;
    QCOMPARE(setrlimit(RLIMIT_STACK, &small), 0);
    // Restores the limit even when a check returns early. It is declared before the map and so
    // destroyed after it, which keeps the small stack in force while the fixture is torn down.
    const auto restore = qScopeGuard([&previous] { setrlimit(RLIMIT_STACK, &previous); });
    MapFixture map;
    IItem* parent = map.container->GetRootItem();
    ItemParams params;
    map.container->InitItemParams(&params, 0);
    // Built without the tree view, which follows each new expanded row at a cost growing
    // with its depth, and lays out a tree by recursion when it is shown.
    map.host.tree->setModel(nullptr);
    for (int level = 0; level < Depth; ++level) {
        map.container->CreateItem(parent, &params, true, false);
        parent = parent->GetChild(0);
    }
    // The model goes back before the deepest container is shown, so the tree takes part in the
    // deletion as it would in the program.
    map.host.tree->setModel(map.container->GetItemTreeModel());
    map.container->ShowContainer(parent, true);
    const quint64 deepest = parent->GetUID();
    map.Add(parent, 1, QStringLiteral("D"));

    if (byDeleteAll) {
        map.container->DeleteAll();
        QCOMPARE(map.container->GetShownContainer(), map.container->GetRootItem());
        QCOMPARE(map.container->GetItemTreeModel()->rowCount(), 0);
        QVERIFY(!map.container->GetItemByUID(deepest));
    } else {
        // Destroys the container while the kernel and host of the fixture live on, so the
        // confirmations can still be read afterwards.
        map.container.reset();
    }
    // Children before their parents, every one of them.
    const auto confirmations = map.kernel.Confirmations();
    // The 2000 containers and the one device make 2001 confirmations. Destroying the container
    // instead of emptying it must report none.
    QCOMPARE(confirmations.size(), byDeleteAll ? Depth + 1 : 0);
    if (byDeleteAll) {
        // Position 0 is the device, the first to go, so the deepest container is at 1; the
        // outermost one, which has UID 1, comes last.
        QCOMPARE(confirmations.at(1).first, deepest);
        QCOMPARE(confirmations.constLast().first, quint64(1));
    }
}

void TestItemsContainer::deletingShownContainerShowsParent()
{
    MapFixture map;
    CItem* n1 = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N1"));
    CItem* n2 = map.Add(n1, 0, QStringLiteral("N2"));
    map.Add(n2, 1, QStringLiteral("D"));
    map.container->ShowContainer(n2, false);
    QCOMPARE(map.container->GetShownContainer(), n2);
    const quint64 n1Uid = n1->GetUID();
    // Drops what building the map pushed, so the comparison below sees just what the deletion
    // adds.
    map.host.history.clear();
    SelectRows(map, {n2});
    map.container->DeleteSelected();
    // The parent takes over the view and is pushed to the history once, while entries of the
    // deleted container are cleared out by a single purge.
    QCOMPARE(map.container->GetShownContainer(), n1);
    QCOMPARE(map.host.history, QList<quint64>{n1Uid});
    QCOMPARE(map.host.purges, 1);
    QCOMPARE(n1->GetChildCount(), 0);
}

// The tree and the scene each have a selection of their own, and one delete command has to cover
// both. One item is selected in each and a third in neither, which must survive.
void TestItemsContainer::deleteSelectedFromTreeAndScene()
{
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    CItem* inTree = map.Add(net, 1, QStringLiteral("tree"), QPointF(0, 0));
    CItem* onScene = map.Add(net, 1, QStringLiteral("scene"), QPointF(300, 0));
    CItem* kept = map.Add(net, 1, QStringLiteral("kept"), QPointF(600, 0));
    const quint64 treeUid = inTree->GetUID();
    const quint64 sceneUid = onScene->GetUID();
    SelectRows(map, {inTree});
    onScene->GetPictureItem()->setSelected(true);
    QVERIFY(map.container->HasSelection());
    map.container->DeleteSelected();
    QVERIFY(!map.container->GetItemByUID(treeUid));
    QVERIFY(!map.container->GetItemByUID(sceneUid));
    QCOMPARE(map.container->GetItemByUID(kept->GetUID()), kept);
    QCOMPARE(net->GetChildCount(), 1);
    QVERIFY(!map.container->HasSelection());
}

// A single selected item is bold together with the items linked to it, here A and B, so a user
// sees its neighbours. With two selected nothing is bold. The container around them is not
// affected.
void TestItemsContainer::boldRule()
{
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    CItem* a = map.Add(net, 1, QStringLiteral("A"));
    CItem* b = map.Add(net, 1, QStringLiteral("B"));
    CItem* c = map.Add(net, 1, QStringLiteral("C"));
    map.container->CreateLink(a, b, QString(), nullptr);
    const auto bold = [](const QList<CItem*>& items) {
        QList<bool> flags;
        for (CItem* item : items)
            flags.append(item->IsBold());
        return flags;
    };
    // Rows are neither added nor removed below, so this index stays valid. It shows that the
    // tree's font follows the flag of the item.
    const QModelIndex rowA = map.container->GetItemTreeModel()->IndexOf(a);

    SelectRows(map, {a});
    QCOMPARE(bold({net, a, b, c}), (QList<bool>{false, true, true, false}));
    QVERIFY(rowA.data(Qt::FontRole).value<QFont>().bold());
    SelectRows(map, {c});
    QCOMPARE(bold({net, a, b, c}), (QList<bool>{false, false, false, true}));
    SelectRows(map, {a, c});
    QCOMPARE(bold({net, a, b, c}), (QList<bool>{false, false, false, false}));
    QVERIFY(!rowA.data(Qt::FontRole).value<QFont>().bold());
}

// UID 0 does find the root, so the event has to be turned away explicitly or the root would change
// colour. The same event on a device does turn it red, which proves that the priority itself
// works.
void TestItemsContainer::eventCountIgnoresUidZero()
{
    MapFixture map;
    QMap<int, EventPriorityProperties> priorities;
    priorities.insert(3, EventPriorityProperties{2, QColor(Qt::red), QColor()});
    map.kernel.SetPriorityProperties(priorities);
    auto* root = static_cast<CItem*>(map.container->GetRootItem());
    map.container->UpdateItemEventCount(0, 3, true);
    QCOMPARE(root->GetStateColour(), QColor(QStringLiteral("grey")));
    CItem* device = map.Add(root, 1, QStringLiteral("D"));
    map.container->UpdateItemEventCount(device->GetUID(), 3, true);
    QCOMPARE(device->GetStateColour(), QColor(Qt::red));
}

void TestItemsContainer::interactiveCreation_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("type");
    QTest::newRow("device accepted") << true << 1;
    QTest::newRow("made a container") << true << 0;
    QTest::newRow("rejected") << false << 1;
}

// The dialog decides whether the item comes to exist. A rejected one must leave no child, no used
// UID and no change mark, so the next UID is still 1; an accepted one takes 1 and moves the
// counter to 2.
void TestItemsContainer::interactiveCreation()
{
    QFETCH(bool, accept);
    QFETCH(int, type);
    MapFixture map;
    IItem* root = map.container->GetRootItem();
    // Plays the user: fills in the fields whatever the outcome, then accepts or cancels.
    map.host.itemDialog = [&](CItem* item) {
        item->SetType(type);
        item->SetContainer(type == 0);
        item->SetName(QStringLiteral("new"));
        return accept;
    };
    map.container->AddItemInteractive();
    QCOMPARE(root->GetChildCount(), accept ? 1 : 0);
    QCOMPARE(map.container->GetNextUID(), quint64(accept ? 2 : 1));
    QCOMPARE(map.container->IsModified(), accept);
    if (!accept)
        return;
    auto* item = static_cast<CItem*>(root->GetChild(0));
    QCOMPARE(item->GetUID(), quint64(1));
    QCOMPARE(map.container->GetItemByUID(1), item);
    // A new container is opened at once, whereas a new device leaves the shown map as it was.
    QCOMPARE(map.container->GetShownContainer(), type == 0 ? item : root);
    // The type was chosen in the dialog, after the item had been made, so the menu must match the
    // final type and not the initial one.
    item->ShowContextMenu(QPoint());
    QCOMPARE(map.host.shownMenus,
             QStringList{type == 0 ? QStringLiteral("containerContextMenu") : QStringLiteral("apparatContextMenu")});
}

void TestItemsContainer::newItemsSideBySide_data()
{
    // The map view takes the window's lower half.
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("standing");
    QTest::addColumn<int>("added");

    // The view is then about 450 high, which gives new items room on all sides of the centre. In
    // the low window it is about 210, so five items have to find places mostly to the left and
    // right.
    const QSize desktop(900, 900);
    QTest::newRow("six devices") << desktop << "D" << 0 << 6;
    QTest::newRow("labels wider than the pictures") << desktop << "Коммутатор доступа, этаж" << 0 << 4;
    QTest::newRow("beside an item at the centre") << desktop << "D" << 1 << 4;
    QTest::newRow("a low view fills its row") << QSize(900, 420) << "D" << 0 << 5;
}

// New items have to land near the middle of the view without covering one another. Pictures and
// labels both count, since a long name can be much wider than its picture.
void TestItemsContainer::newItemsSideBySide()
{
    QFETCH(QSize, window);
    QFETCH(QString, name);
    QFETCH(int, standing);
    QFETCH(int, added);
    MapFixture map;
    map.host.window.resize(window);
    map.host.window.show();
    // The viewport has its real size after the window is exposed; before that the centre would be
    // computed from a default size.
    QVERIFY(QTest::qWaitForWindowExposed(&map.host.window));
    QGraphicsView* view = map.host.view;
    IItem* root = map.container->GetRootItem();
    // Worked out afresh on each call, because the scene can grow with new items and shift what the
    // view shows.
    const auto centre = [view] { return view->mapToScene(view->viewport()->rect().center()); };
    for (int i = 0; i < standing; ++i)
        map.Add(root, 1, name, centre());
    int made = 0;
    map.host.itemDialog = [&](CItem* item) {
        item->SetName(name + QString::number(++made));
        return true;
    };
    // The picture with its label, where each item stands on the map.
    const auto footprint = [](IItem* item) {
        return item->GetPictureItem()->sceneBoundingRect() | item->GetLabelItem()->sceneBoundingRect();
    };
    QList<QRectF> placed;
    for (int i = 0; i < added; ++i) {
        // Taken before the item is added, for the same reason: it is the centre the placement had
        // to work with.
        const QPointF middle = centre();
        map.container->AddItemInteractive();
        placed.append(footprint(root->GetChild(root->GetChildCount() - 1)));
        // An empty map gets its first item right in the middle; with one standing there already,
        // the new item must step aside.
        if (i == 0 && standing == 0)
            QVERIFY(QLineF(placed.first().center(), middle).length() < 1.0);
    }
    QCOMPARE(root->GetChildCount(), standing + added);

    // Measured again for all children, so items standing from the start are part of the overlap
    // check too.
    QList<QRectF> all;
    for (int i = 0; i < root->GetChildCount(); ++i)
        all.append(footprint(root->GetChild(i)));
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j)
            if (all[i].intersects(all[j]))
                QFAIL(qPrintable(QStringLiteral("items %1 and %2 overlap").arg(i).arg(j)));
    // All in view, none further from the centre than two items and their gaps.
    const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
    for (const QRectF& rect : std::as_const(placed)) {
        // Two steps of one item size plus half a size for the gaps make the limit of 2.5, so a
        // layout that runs off in one direction fails even while it is still in view.
        QVERIFY(visible.contains(rect));
        QVERIFY(qAbs(rect.center().x() - centre().x()) <= 2.5 * rect.width());
        QVERIFY(qAbs(rect.center().y() - centre().y()) <= 2.5 * rect.height());
    }
}

// An accepted edit marks the map as changed and pings the device again, as its address may be new;
// a cancelled one does neither.
void TestItemsContainer::editItem()
{
    MapFixture map;
    auto* ping = new QAction(&map.host.window);
    // The container finds the action by this object name below the host window, so the name has to
    // match exactly.
    ping->setObjectName(QStringLiteral("Action_PingSelectedApparat"));
    QSignalSpy pinged(ping, &QAction::triggered);
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    CItem* device = map.Add(net, 1, QStringLiteral("D"));

    map.host.itemDialog = [](CItem*) { return false; };
    map.container->EditItem(device);
    QVERIFY(!map.container->IsModified());
    QCOMPARE(pinged.count(), 0);

    map.host.itemDialog = [](CItem* item) {
        item->SetName(QStringLiteral("renamed"));
        item->SetType(0);
        return true;
    };
    map.container->EditItem(device);
    QVERIFY(map.container->IsModified());
    QCOMPARE(pinged.count(), 1);
    // The lookup by UID must give the new name, so an accepted edit has to reach what the by-UID
    // calls read.
    QCOMPARE(map.container->GetNameByUID(device->GetUID()), QStringLiteral("renamed"));
    device->ShowContextMenu(QPoint());
    QCOMPARE(map.host.shownMenus, QStringList{QStringLiteral("containerContextMenu")});
    // Nothing to edit: the dialog stub, which would use the pointer, must not run and no ping may
    // follow.
    map.container->EditItem(nullptr);
    QCOMPARE(pinged.count(), 1);
}

// Activating a container opens it, records it in the history and drops the selection of the tree
// and of the scene, since the selected device belongs to a map being left.
void TestItemsContainer::activation()
{
    MapFixture map;
    CItem* n1 = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N1"));
    CItem* n2 = map.Add(n1, 0, QStringLiteral("N2"));
    CItem* device = map.Add(n1, 1, QStringLiteral("D"));
    SelectRows(map, {device});
    device->GetPictureItem()->setSelected(true);
    map.container->slotItemActivated(static_cast<IItem*>(n2));
    QCOMPARE(map.container->GetShownContainer(), n2);
    QVERIFY(!map.container->HasSelection());
    QCOMPARE(map.host.history.constLast(), n2->GetUID());
}

// N2 is shown because it was added last. Selecting a device in N1 must open that map first and
// then mark both the tree row and the picture, which now has to stand on the container's scene.
void TestItemsContainer::selectByUid()
{
    MapFixture map;
    CItem* n1 = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N1"));
    CItem* n2 = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N2"));
    CItem* device = map.Add(n1, 1, QStringLiteral("D"));
    QCOMPARE(map.container->GetShownContainer(), n2);
    map.container->SelectByUID(device->GetUID());
    QCOMPARE(map.container->GetShownContainer(), n1);
    QList<quint64> selected;
    map.container->GetSelectedUIDs(&selected);
    QCOMPARE(selected, QList<quint64>{device->GetUID()});
    QVERIFY(device->GetPictureItem()->isSelected());
    QCOMPARE(device->GetPictureItem()->scene(), static_cast<CScene*>(map.container->GetScene()));
    map.container->SelectByUID(12345);
    // The unknown UID leaves the selection alone. The same list is passed in again, so a single
    // entry also shows that the call replaces its contents and does not append.
    map.container->GetSelectedUIDs(&selected);
    QCOMPARE(selected, QList<quint64>{device->GetUID()});
}

// The by-UID calls must stand up to use from another thread while items vanish. No check is made
// between starting the worker and joining it, because an early return would destroy a running
// std::thread, which ends the program.
void TestItemsContainer::workerThreadDuringDeletion()
{
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    QList<CItem*> devices;
    for (int i = 0; i < 40; ++i)
        devices.append(map.Add(net, 1, QStringLiteral("D%1").arg(i), QPointF(i * 70, 0)));
    // The container has UID 1 and the devices 2 to 41, so this is 42, and the worker's loop below
    // it covers the root and every item.
    const quint64 lastUid = map.container->GetNextUID();

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    // Fetched before the thread starts, so the worker does not touch the fixture's smart pointer.
    IItemsContainer* container = map.container.get();
    std::thread worker([&] {
        while (!stop) {
            for (quint64 uid = 0; uid < lastUid; ++uid) {
                container->SetPropertyByUID(uid, QStringLiteral("1.3.6.1.2.1.1.3.0"), int(uid));
                container->GetNameByUID(uid);
                container->GetAddressByUID(uid);
                container->HasAddressByUID(uid);
                container->GetCatchTrapsByUID(uid);
                ItemParams params;
                container->GetItemParamsByUID(uid, &params);
                QMap<QString, QVariant> properties;
                container->GetPropertiesByUID(uid, &properties);
                container->UpdateItemEventCount(uid, 2, true);
            }
            QList<quint64> uids;
            container->GetAddressedUIDs(&uids);
            QList<ILink*> links;
            container->GetAllLinks(&links);
            ++rounds;
        }
    });
    // Two finished rounds prove that the worker is in full swing before the first removal.
    while (rounds < 2)
        QThread::yieldCurrentThread();
    for (CItem* device : std::as_const(devices)) {
        // Name, address, OID list and position change right before the removal, while the worker
        // may be reading the same item.
        device->SetName(device->GetName() + QStringLiteral("!"));
        device->SetAddress(QHostAddress(QStringLiteral("10.0.0.7")));
        device->AddOID(QStringLiteral("1.3.6.1.2.1.2"));
        device->GetPictureItem()->moveBy(5, 5);
        // Gives events already queued for this thread a chance to run while the device still
        // exists; those that come later must cope with its absence.
        QCoreApplication::processEvents();
        map.container->RemoveItemRecursive(device, true);
    }
    // The round in progress may have begun before the last removal. Waiting for two makes sure
    // that one whole round runs with all devices gone.
    const int before = rounds;
    while (rounds < before + 2)
        QThread::yieldCurrentThread();
    stop = true;
    worker.join();
    // Events queued on behalf of removed devices are delivered here and must find nothing to act
    // on.
    QCoreApplication::processEvents();
    QCOMPARE(net->GetChildCount(), 0);
    QList<quint64> addressed;
    map.container->GetAddressedUIDs(&addressed);
    // Each device was given an address before it went, so a leftover entry in the registry would
    // show up in this list.
    QVERIFY(addressed.isEmpty());
}

// The tree, view and actions are widgets, so the application object this macro creates has to
// exist first.
QTEST_MAIN(TestItemsContainer)
#include "tst_itemscontainer.moc"
