/*
 * Tests COidTreeModel as an item model: its shape, labels, flags, drag data and node count, and
 * the moment its rows come into being. The model makes child rows only on fetchMore, so a test
 * must fetch a node's rows before it can index them, either directly, through Find, or by
 * expanding a real QTreeView. Each test starts with a new, empty database and calls Load itself if
 * it needs the fixture's modules. That has to happen before the model is built on it.
 */
#include "COidTreeModel.h"
#include "CSMIData.h"
#include "FakeKernel.h"
#include "MibFixture.h"
#include "MibTrapCollector.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QMimeData>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace MibFixture;

class TestOidTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyDatabase();
    void modelContract();
    void shape();
    void labelsAndOids();
    void flagsAndHeader();
    void dragData();
    void nodeCount();
    void rowsMadeWhenShown_data();
    void rowsMadeWhenShown();

private:
    // The index of the node with this OID, searched below the top-level row.
    QModelIndex Find(COidTreeModel& model, const QString& oid, const QModelIndex& parent = {});

    CSMIData* m_mib = nullptr;
    FakeKernel m_kernel;
};

void TestOidTreeModel::init()
{
    // A new database for each test keeps emptyDatabase free of modules loaded by the others.
    m_mib = new CSMIData;
    m_kernel.smiData = m_mib;
}

void TestOidTreeModel::cleanup()
{
    delete m_mib;
    m_mib = nullptr;
}

// Walks down one branch, fetching rows on the way, and returns an invalid index if the OID is not
// in the tree. The rows of the found node itself are not fetched, so callers that need its
// children must call fetchMore on the result.
QModelIndex TestOidTreeModel::Find(COidTreeModel& model, const QString& oid, const QModelIndex& parent)
{
    // As a view does when it shows the node's rows.
    if (model.canFetchMore(parent))
        model.fetchMore(parent);
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString here = model.OidOfIndex(index);
        if (here == oid)
            return index;
        // The dot keeps the match on whole OID parts: without it 1.3.6.1.4.1 would count as a
        // parent of 1.3.6.1.4.10 and the search would go down the wrong branch. At most one
        // sibling can match, so there is no need to come back and try the next.
        if (oid.startsWith(here + '.'))
            return Find(model, oid, index);
    }
    return QModelIndex();
}

void TestOidTreeModel::emptyDatabase()
{
    MibTrapCollector collector(&m_kernel);
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    // The top-level row exists even when the database knows nothing about its OID.
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex top = model.index(0, 0);
    QCOMPARE(model.rowCount(top), 0);
    // The label is the name, a space and the OID in brackets. Here the name is empty, so the space
    // is left in front.
    QCOMPARE(model.data(top).toString(), QString(" (1.3.6.1)"));
    QCOMPARE(model.GetNodeCount(), 1);
    QVERIFY(collector.GetTypesByGroup().isEmpty());
}

void TestOidTreeModel::modelContract()
{
    Load(m_mib);
    MibTrapCollector collector(&m_kernel);
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    // The tester checks the model as soon as it is constructed, and the QtTest mode turns a broken
    // rule into a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestOidTreeModel::shape()
{
    Load(m_mib);
    MibTrapCollector collector(&m_kernel);
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
    const QModelIndex top = model.index(0, 0);
    QVERIFY(!model.parent(top).isValid());
    QVERIFY(!model.index(1, 0).isValid());
    QCOMPARE(model.rowCount(model.index(0, 0).siblingAtColumn(0)), model.rowCount(top));

    // Children in the database's order, each knowing its parent.
    const QModelIndex test = Find(model, "1.3.6.1.4.1.99991");
    QVERIFY(test.isValid());
    // Find stopped at this node without making its rows, so rowCount would still be 0 here.
    model.fetchMore(test);
    QCOMPARE(model.rowCount(test), 3);
    QCOMPARE(model.OidOfIndex(model.index(0, 0, test)), TestOid("0"));
    QCOMPARE(model.OidOfIndex(model.index(1, 0, test)), TestOid("1"));
    QCOMPARE(model.OidOfIndex(model.index(2, 0, test)), TestOid("2"));
    QCOMPARE(model.parent(model.index(2, 0, test)), test);
    QCOMPARE(model.parent(model.index(0, 0, top)), top);
    QVERIFY(!model.index(3, 0, test).isValid());
}

void TestOidTreeModel::labelsAndOids()
{
    Load(m_mib);
    MibTrapCollector collector(&m_kernel);
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    const QModelIndex top = model.index(0, 0);
    QCOMPARE(model.data(top).toString(), QString("internet (1.3.6.1)"));
    QCOMPARE(model.OidOfIndex(top), QString("1.3.6.1"));
    const QModelIndex descr = Find(model, "1.3.6.1.2.1.2.2.1.2");
    QCOMPARE(model.data(descr).toString(), QString("ifDescr (1.3.6.1.2.1.2.2.1.2)"));
    QVERIFY(!model.data(descr, Qt::DecorationRole).isValid());
    // The flags include user-checkable, but without a check state a view draws no checkbox.
    QVERIFY(!model.data(descr, Qt::CheckStateRole).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());
    QCOMPARE(model.OidOfIndex(QModelIndex()), QString());
}

void TestOidTreeModel::flagsAndHeader()
{
    MibTrapCollector collector(&m_kernel);
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    const Qt::ItemFlags flags = model.flags(model.index(0, 0));
    // 53 is 32 + 16 + 4 + 1: enabled, user-checkable, drag-enabled and selectable.
    QCOMPARE(int(flags), 53);
    QVERIFY(!(flags & Qt::ItemIsEditable));
    QVERIFY(!(flags & Qt::ItemIsDropEnabled));
    QCOMPARE(int(model.flags(QModelIndex())), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString(""));
    // An empty string is still a valid QVariant, which the comparison above cannot tell from a
    // missing one.
    QVERIFY(model.headerData(0, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(1, Qt::Horizontal).isValid());
    QCOMPARE(model.mimeTypes(), QStringList{"text/plain"});
    // 3 is CopyAction (1) together with MoveAction (2).
    QCOMPARE(int(model.supportedDropActions()), 3);
}

void TestOidTreeModel::dragData()
{
    Load(m_mib);
    MibTrapCollector collector(&m_kernel);
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    const QModelIndex top = model.index(0, 0);
    model.fetchMore(top);
    const QModelIndex first = model.index(0, 0, top);
    const QString firstOid = model.OidOfIndex(first);

    QByteArray expected;
    for (const QString& oid : {QString("1.3.6.1"), firstOid}) {
        const quint32 size = quint32(oid.size() * 2);
        for (int shift = 24; shift >= 0; shift -= 8)
            expected.append(char((size >> shift) & 0xFF));
        for (QChar c : oid) {
            expected.append(char(c.unicode() >> 8));
            expected.append(char(c.unicode() & 0xFF));
        }
    }
    // The invalid index in the middle must add nothing, not even an empty string. The caller owns
    // the returned QMimeData, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(model.mimeData({top, QModelIndex(), first}));
    QCOMPARE(mime->data("text/plain"), expected);

    std::unique_ptr<QMimeData> none(model.mimeData({}));
    // An empty selection still offers the format, only with no bytes in it.
    QVERIFY(none->hasFormat("text/plain"));
    QVERIFY(none->data("text/plain").isEmpty());
}

void TestOidTreeModel::nodeCount()
{
    Load(m_mib);
    MibTrapCollector collector(&m_kernel);
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    // Every node below the hidden root, counted through the model itself.
    std::function<int(const QModelIndex&)> count = [&](const QModelIndex& parent) {
        // Rows must be fetched before rowCount is read, or the node would look like a leaf and its
        // whole subtree would be missed.
        if (model.canFetchMore(parent))
            model.fetchMore(parent);
        int n = model.rowCount(parent);
        for (int row = 0; row < model.rowCount(parent); ++row)
            n += count(model.index(row, 0, parent));
        return n;
    };
    QCOMPARE(model.GetNodeCount(), count(QModelIndex()));
    QVERIFY(model.GetNodeCount() > 100);

    // No row of this model is ever fetched, so the count cannot come from the rows made so far. It
    // includes the top node, and a null collector is accepted.
    COidTreeModel subtree(&m_kernel, TestOid("2"), nullptr);
    // testConf, testGroups with three groups, testCompls with one compliance.
    QCOMPARE(subtree.GetNodeCount(), 7);
}

void TestOidTreeModel::rowsMadeWhenShown_data()
{
    // A depth of -1 means expandToDepth is not called. The OIDs in "expanded" are then opened one
    // by one, parents first, and "rows" is the number of children the probe node should have by
    // then.
    QTest::addColumn<int>("depth");
    QTest::addColumn<QStringList>("expanded");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("rows");

    // The fixture's 1.3.6.1.4.1.99991 has three children, 0, 1 and 2.
    const QString test = QStringLiteral("1.3.6.1.4.1.99991");
    const QStringList down{"1.3.6.1.4", "1.3.6.1.4.1"};
    QTest::newRow("nothing expanded") << -1 << QStringList() << "1.3.6.1" << 0;
    // Depth 1 opens the top row and its children, which makes the row for 1.3.6.1.4.1 but none
    // below it.
    QTest::newRow("two levels, as the MIB tree opens") << 1 << QStringList() << "1.3.6.1.4.1" << 0;
    // Opening the parent makes the probe's own row, yet its three children must wait until it is
    // expanded itself.
    QTest::newRow("down to the parent") << 0 << down << test << 0;
    QTest::newRow("the node expanded") << 0 << down + QStringList{test} << test << 3;
}

void TestOidTreeModel::rowsMadeWhenShown()
{
    QFETCH(int, depth);
    QFETCH(QStringList, expanded);
    QFETCH(QString, probe);
    QFETCH(int, rows);
    Load(m_mib);
    COidTreeModel model(&m_kernel, "1.3.6.1", nullptr);
    QTreeView view;
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (depth >= 0)
        view.expandToDepth(depth);
    // The rows a view has made the model fetch, found without fetching any more.
    auto shown = [&model](const QString& oid) {
        QModelIndex index = model.index(0, 0);
        while (index.isValid() && model.OidOfIndex(index) != oid) {
            QModelIndex next;
            for (int row = 0; row < model.rowCount(index) && !next.isValid(); ++row) {
                const QModelIndex child = model.index(row, 0, index);
                if (oid.startsWith(model.OidOfIndex(child) + u'.') || model.OidOfIndex(child) == oid)
                    next = child;
            }
            index = next;
        }
        return index;
    };
    for (const QString& oid : std::as_const(expanded)) {
        const QModelIndex index = shown(oid);
        QVERIFY2(index.isValid(), qPrintable(oid));
        view.expand(index);
    }
    const QModelIndex index = shown(probe);
    QVERIFY2(index.isValid(), qPrintable(probe));
    // A node with unfetched children must still report that it has some, or the view would draw no
    // expander and nobody could open it.
    QVERIFY(model.hasChildren(index));
    QCOMPARE(model.rowCount(index), rows);
    // Fetching is all or nothing: it is possible while there are no rows and over once they exist.
    QCOMPARE(model.canFetchMore(index), rows == 0);
}

// QTreeView is a widget and needs a QApplication, so the guiless main will not do.
QTEST_MAIN(TestOidTreeModel)
#include "tst_oidtreemodel.moc"
