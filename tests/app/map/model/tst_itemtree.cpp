/*
 * Builds a small map in memory and checks what its item tree model reports, moves and refuses.
 * Each test constructs its own map, so a drop or a role change in one data row cannot reach the
 * next. Slots ending in _data fill the rows that the slot of the same name then fetches. The drop
 * tests hand raw uid bytes straight to dropMimeData, and the drop table reads the outcome back
 * from the items. The last test goes through the tree view to see what its selection signal
 * carries.
 */
#include "CItem.h"
#include "CItemTreeModel.h"
#include "TestMapHost.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QtTest>

namespace {

// root: N1 [D1, N2 [D2]], N3 [D3]
struct TreeFixture
{
    // Creation order matters: mimeBytes expects uid 2 for D1 and uid 4 for D2, which are their
    // places in this sequence. An item added earlier could change those bytes.
    TreeFixture()
    {
        IItem* root = map.container->GetRootItem();
        n1 = map.Add(root, 0, QStringLiteral("N1"));
        d1 = map.Add(n1, 1, QStringLiteral("D1"));
        n2 = map.Add(n1, 0, QStringLiteral("N2"));
        d2 = map.Add(n2, 1, QStringLiteral("D2"));
        n3 = map.Add(root, 0, QStringLiteral("N3"));
        d3 = map.Add(n3, 1, QStringLiteral("D3"));
        // Comes after the building calls, so that IsModified in the drop test reflects the drop
        // alone.
        map.container->ClearModified();
    }
    CItemTreeModel* Model() { return map.container->GetItemTreeModel(); }
    // Gives null for a name outside these six, which drop() uses to tell an item name from a
    // literal uid.
    CItem* ByName(const QString& name)
    {
        for (CItem* item : {n1, d1, n2, d2, n3, d3}) {
            if (item->GetName() == name)
                return item;
        }
        return nullptr;
    }

    MapFixture map;
    CItem* n1;
    CItem* d1;
    CItem* n2;
    CItem* d2;
    CItem* n3;
    CItem* d3;
};

// Each uid takes eight bytes, big-endian by QDataStream's default, with no count in front. A list
// holding 2 becomes seven zero bytes followed by 02.
QByteArray Uids(const QList<quint64>& uids)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (quint64 uid : uids)
        stream << qint64(uid);
    return bytes;
}

} // namespace

// The item tree model: structure, data, flags by role and drag and drop.
class TestItemTree : public QObject
{
    Q_OBJECT

private slots:
    void modelTester();
    void emptyTreeAndHeader();
    void dataRoles();
    void mimeBytes();
    void drop_data();
    void drop();
    void flags_data();
    void flags();
    void viewReportsSelection();
};

void TestItemTree::modelTester()
{
    TreeFixture tree;
    // The tester listens to the model's signals and rechecks its structure after the changes
    // below. It is declared after the fixture, so it is destroyed before the model it watches.
    QAbstractItemModelTester tester(tree.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    CItem* extra = tree.map.Add(tree.n2, 1, QStringLiteral("extra"));
    tree.Model()->SetBold(extra, true);
    QMimeData data;
    data.setData(CItemTreeModel::MimeType, Uids({tree.d1->GetUID()}));
    // Row and column -1 with a valid parent mean a drop on the item itself. D1 leaves N1, so N1
    // keeps just N2 while N3 holds D3 and D1.
    QVERIFY(tree.Model()->dropMimeData(&data, Qt::MoveAction, -1, -1, tree.Model()->IndexOf(tree.n3)));
    // D2 and extra go together with N2, which leaves N1 without rows. N3 is untouched and still
    // has two.
    tree.map.container->RemoveItemRecursive(tree.n2, true);
    QCOMPARE(tree.Model()->rowCount(tree.Model()->IndexOf(tree.n1)), 0);
    QCOMPARE(tree.Model()->rowCount(tree.Model()->IndexOf(tree.n3)), 2);
}

void TestItemTree::emptyTreeAndHeader()
{
    MapFixture map;
    CItemTreeModel* model = map.container->GetItemTreeModel();
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 1);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Данные"));
    QVERIFY(!model->headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // IndexOf gives the root an index of its own, row 0 with the root as internal pointer,
    // although parent() of a top-level item is invalid, as dataRoles shows.
    QCOMPARE(model->IndexOf(map.container->GetRootItem()).row(), 0);
    QCOMPARE(model->IndexOf(map.container->GetRootItem()).internalPointer(),
             static_cast<void*>(map.container->GetRootItem()));
    QVERIFY(!model->IndexOf(nullptr).isValid());
    // With several base classes the interface part may start at another address than the object,
    // so the pointer is converted to IItemTreeModel before it becomes void.
    QCOMPARE(model->qt_metacast("IItemTreeModel"), static_cast<void*>(static_cast<IItemTreeModel*>(model)));
}

void TestItemTree::dataRoles()
{
    TreeFixture tree;
    const QModelIndex d2 = tree.Model()->IndexOf(tree.d2);
    QCOMPARE(d2.data().toString(), QStringLiteral("D2"));
    QCOMPARE(d2.parent(), tree.Model()->IndexOf(tree.n2));
    QCOMPARE(d2.parent().parent(), tree.Model()->IndexOf(tree.n1));
    // The steps up from D2 pass N2 and N1. The third reaches the root, which the model reports as
    // an invalid index.
    QVERIFY(!d2.parent().parent().parent().isValid());
    QCOMPARE(d2.data(Qt::DecorationRole).value<QPixmap>().size(), QSize(16, 16));
    QVERIFY(!d2.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!d2.data(Qt::ToolTipRole).isValid());
    tree.Model()->SetBold(tree.d2, true);
    // The index was taken before SetBold, so the new font has to come from the model at the time
    // of the call.
    QVERIFY(d2.data(Qt::FontRole).value<QFont>().bold());
}

void TestItemTree::mimeBytes()
{
    TreeFixture tree;
    QCOMPARE(tree.Model()->mimeTypes(), QStringList{QStringLiteral("Quaxel/CItem")});
    // The invalid index in the middle adds no bytes, and the order of the list is kept: uid 4 for
    // D2, then uid 2 for D1. The caller owns the returned object, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(
        tree.Model()->mimeData({tree.Model()->IndexOf(tree.d2), QModelIndex(), tree.Model()->IndexOf(tree.d1)}));
    QCOMPARE(data->data(QStringLiteral("Quaxel/CItem")), QByteArray::fromHex("0000000000000004"
                                                                             "0000000000000002"));
    QCOMPARE(tree.Model()->supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
}

void TestItemTree::drop_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("dragged");
    // Raw bytes appended after the uids, to make data of a broken length.
    QTest::addColumn<QByteArray>("tail");
    // An empty name stands for an invalid parent index, as when dropping on empty space.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("accepted");
    // Parents of D1, D2, D3 and N2 afterwards, and the children of N3.
    QTest::addColumn<QStringList>("parents");
    QTest::addColumn<QStringList>("n3Children");
    const QStringList unchanged{"N1", "N2", "N3", "N1"};
    const QStringList n3Alone{"D3"};
    const int move = Qt::MoveAction;
    const QString ours = QStringLiteral("Quaxel/CItem");
    QTest::newRow("device onto another network") << QStringList{"D1"} << QByteArray() << "N3" << -1 << move << ours
                                                 << true << QStringList{"N3", "N2", "N3", "N1"} << QStringList{"D3", "D1"};
    QTest::newRow("two devices in drag order") << QStringList{"D2", "D1"} << QByteArray() << "N3" << -1 << move << ours
                                               << true << QStringList{"N3", "N3", "N3", "N1"}
                                               << QStringList{"D3", "D2", "D1"};
    QTest::newRow("network into another network") << QStringList{"N2"} << QByteArray() << "N3" << -1 << move << ours
                                                  << true << QStringList{"N1", "N2", "N3", "N3"} << QStringList{"D3", "N2"};
    QTest::newRow("onto itself") << QStringList{"N2"} << QByteArray() << "N2" << -1 << move << ours << false
                                 << unchanged << n3Alone;
    QTest::newRow("onto its own parent") << QStringList{"D1"} << QByteArray() << "N1" << -1 << move << ours << false
                                         << unchanged << n3Alone;
    QTest::newRow("into its own subtree") << QStringList{"N1"} << QByteArray() << "N2" << -1 << move << ours << false
                                          << unchanged << n3Alone;
    // D1 is valid and comes first, yet it stays put: an unknown uid refuses the whole drop before
    // anything moves.
    QTest::newRow("unknown uid") << QStringList{"D1", "99"} << QByteArray() << "N3" << -1 << move << ours << false
                                 << unchanged << n3Alone;
    // Eight bytes for D1 and three more make eleven, which ends inside a second uid. The length is
    // passed explicitly because a plain literal would end at its first zero byte.
    QTest::newRow("data ends inside a uid") << QStringList{"D1"} << QByteArray("\0\0\0", 3) << "N3" << -1 << move
                                            << ours << false << unchanged << n3Alone;
    QTest::newRow("between rows") << QStringList{"D1"} << QByteArray() << "N3" << 0 << move << ours << false
                                  << unchanged << n3Alone;
    QTest::newRow("on empty space") << QStringList{"D1"} << QByteArray() << "" << -1 << move << ours << false
                                    << unchanged << n3Alone;
    // An ignored drop counts as accepted but moves nothing.
    QTest::newRow("ignore action") << QStringList{"D1"} << QByteArray() << "N3" << -1 << int(Qt::IgnoreAction) << ours
                                   << true << unchanged << n3Alone;
    QTest::newRow("other format") << QStringList{"D1"} << QByteArray() << "N3" << -1 << move << "text/plain" << false
                                  << unchanged << n3Alone;
    // D3 moves into N2 first, then N1 is refused because N2 lies inside it. The call returns
    // false, yet D3 keeps its new parent and N3 ends up empty.
    QTest::newRow("moves before a refusal stay") << QStringList{"D3", "N1"} << QByteArray() << "N2" << -1 << move
                                                 << ours << false << QStringList{"N1", "N2", "N2", "N1"}
                                                 << QStringList{};
    // clang-format on
}

void TestItemTree::drop()
{
    QFETCH(QStringList, dragged);
    QFETCH(QByteArray, tail);
    QFETCH(QString, target);
    QFETCH(int, row);
    QFETCH(int, action);
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    QFETCH(QStringList, parents);
    QFETCH(QStringList, n3Children);
    TreeFixture tree;
    QList<quint64> uids;
    // A name that matches no item is read as a number, so "99" becomes uid 99.
    for (const QString& name : dragged)
        uids.append(tree.ByName(name) ? tree.ByName(name)->GetUID() : name.toULongLong());
    QMimeData data;
    data.setData(format, Uids(uids) + tail);
    const QModelIndex parent = target.isEmpty() ? QModelIndex() : tree.Model()->IndexOf(tree.ByName(target));
    // The row value also serves as the column, so -1 gives the pair that means a drop on the item.
    QCOMPARE(tree.Model()->dropMimeData(&data, Qt::DropAction(action), row, row, parent), accepted);

    QStringList actual;
    for (CItem* item : {tree.d1, tree.d2, tree.d3, tree.n2})
        actual.append(item->GetParent()->GetName());
    QCOMPARE(actual, parents);
    QStringList children;
    for (int i = 0; i < tree.n3->GetChildCount(); ++i)
        children.append(tree.n3->GetChild(i)->GetName());
    QCOMPARE(children, n3Children);
    const QStringList before{"N1", "N2", "N3", "N1"};
    // The flag follows real moves and not the return value: the ignored drop returns true and
    // leaves it clear, while the partly refused one returns false and sets it.
    QCOMPARE(tree.map.container->IsModified(), actual != before);
}

void TestItemTree::flags_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("expected");
    // The flags expected for a valid item whatever the role. In the rows below, role 3 adds
    // dragging for devices and inner networks and dropping for networks, but N1, directly under
    // the root, cannot be dragged.
    const int base = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    QTest::newRow("operator, device") << 2 << "D1" << base;
    QTest::newRow("operator, network") << 2 << "N2" << base;
    QTest::newRow("senior, device") << 3 << "D1" << (base | Qt::ItemIsDragEnabled);
    QTest::newRow("senior, network under root") << 3 << "N1" << (base | Qt::ItemIsDropEnabled);
    QTest::newRow("senior, inner network") << 3 << "N2" << (base | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    QTest::newRow("root, device") << 5 << "D2" << (base | Qt::ItemIsDragEnabled);
    QTest::newRow("nobody, invalid index") << 0 << "" << int(Qt::NoItemFlags);
}

void TestItemTree::flags()
{
    QFETCH(int, role);
    QFETCH(QString, item);
    QFETCH(int, expected);
    TreeFixture tree;
    // Set after the model exists, so flags() has to work with the current role.
    tree.map.kernel.userRole = role;
    const QModelIndex index = item.isEmpty() ? QModelIndex() : tree.Model()->IndexOf(tree.ByName(item));
    QCOMPARE(int(tree.Model()->flags(index)), expected);
}

void TestItemTree::viewReportsSelection()
{
    // Before the fixture: its teardown changes the selection once more.
    QList<QList<IItem*>> selected;
    QList<bool> fromScene;
    TreeFixture tree;
    QObject::connect(tree.map.host.tree, &CItemsTreeView::itemsSelectionChanged, tree.map.host.tree,
                     [&](QList<IItem*> s, QList<IItem*>, IItem*, bool scene) {
                         selected.append(s);
                         fromScene.append(scene);
                     });
    // The selection starts in the view's own selection model, so the scene argument must be false.
    // Only the latest report is compared, however many arrive.
    tree.map.host.tree->selectionModel()->select(tree.Model()->IndexOf(tree.d3), QItemSelectionModel::Select);
    QCOMPARE(selected.constLast(), QList<IItem*>{tree.d3});
    QCOMPARE(fromScene.constLast(), false);
}

// The test class is declared in this source file, so its generated moc code has to be included
// here, or the Q_OBJECT members would have no definitions.
QTEST_MAIN(TestItemTree)
#include "tst_itemtree.moc"
