/*
 * Builds a new map with MapFixture in each test, acts on items through the item, its parent or the
 * container, and reads the outcome back from one of the others. Plain cases add items with
 * map.Add; cases that need particular parameters fill an ItemParams with InitItemParams and pass
 * it to CreateItem. The overlap tests compare the place a picture was asked to take with the place
 * it got, and let the scene's collision queries judge the result. As the map is made inside the
 * test function, it is new for each data row too, so no row sees the items of another.
 */
#include "CItem.h"
#include "CScene.h"
#include "ElidedName.h"
#include "GraphicsItemType.h"
#include "HostileText.h"
#include "ItemParams.h"
#include "ScreenShot.h"
#include "TestMapHost.h"

#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QtTest>

namespace {

// The shift for one try when a new picture has to give way: after n tries it stands n times this
// from the place asked for, so 4 tries give (80, 60). It has to equal the step of the placement
// code, or the whole-number check in firstFreeStep fails.
const QPointF Step(20.0, 15.0);

// Compares by item shape and counts only items of the picture type, so a touching item of another
// type makes no overlap. The picture itself is not in the list that collidingItems returns. It has
// to be on a scene, since without one there is nothing to collide with and the answer is false.
bool OverlapsAnotherPicture(QGraphicsItem* picture)
{
    // The shapes are compared, not the bounding rectangles, as in the collision check of the map
    // showing tests.
    const QList<QGraphicsItem*> colliding = picture->collidingItems(Qt::IntersectsItemShape);
    return std::any_of(colliding.cbegin(), colliding.cend(),
                       [](QGraphicsItem* other) { return other->type() == GraphicsItemPicture; });
}

} // namespace

// Lets the list of points serve as a test data column; firstFreeStep_data needs it for the places
// of the standing pictures.
Q_DECLARE_METATYPE(QList<QPointF>)

// Map items: the tree operations, OIDs, properties, parameters, the label and
// the overlap rule.
class TestMapItem : public QObject
{
    Q_OBJECT

private slots:
    void childOperations();
    void oids_data();
    void oids();
    void properties();
    void getParamsCopiesEveryField();
    void labelText_data();
    void labelText();
    void longNameElided();
    void addressChangeWaitsForSetName();
    void labelPlacedBelowPicture();
    void avoidOverlapSteps();
    void firstFreeStep_data();
    void firstFreeStep();
    void backgroundNeverOverlaps();
    void getParamsReportsDraggedPosition();
};

void TestMapItem::childOperations()
{
    MapFixture map;
    // The tree is root, then N, then A and B side by side, which gives rows and parents to check
    // at two depths.
    IItem* root = map.container->GetRootItem();
    CItem* net = map.Add(root, 0, QStringLiteral("N"));
    CItem* a = map.Add(net, 1, QStringLiteral("A"));
    CItem* b = map.Add(net, 1, QStringLiteral("B"));

    QCOMPARE(root->GetRow(), 0);
    QCOMPARE(net->GetChildCount(), 2);
    QCOMPARE(net->GetChild(1), b);
    QCOMPARE(b->GetRow(), 1);
    QCOMPARE(b->GetParent(), net);
    // With two children the valid rows are 0 and 1. A row on either side gives null instead of an
    // item, and a take that finds nothing leaves the count at 2.
    QVERIFY(!net->GetChild(2));
    QVERIFY(!net->GetChild(-1));
    QVERIFY(!net->TakeChild(2));
    QCOMPARE(net->GetChildCount(), 2);
    // root is the parent of net, not its child, so the search gives -1 and the removal reports
    // false without touching the tree.
    QCOMPARE(net->IndexOfChild(root), -1);
    QVERIFY(!net->RemoveChild(root));

    // Through the tree only, as the container does, so the model stays in step.
    IItem* taken = net->TakeChild(0);
    // The taken item stays alive but has no parent, and B moves up from row 1 to row 0. Inserting
    // A at row 0 brings back the first order, and both the parent pointer and the row must follow.
    QCOMPARE(taken, a);
    QVERIFY(!a->GetParent());
    QCOMPARE(net->GetChild(0), b);
    net->InsertChild(a, 0);
    QCOMPARE(a->GetParent(), net);
    QCOMPARE(a->GetRow(), 0);
}

// A row lists the OIDs to add one by one, those to remove afterwards, and what must be left in the
// order of adding.
void TestMapItem::oids_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("order kept") << QStringList{"1.3.6", "1.3.1"} << QStringList{}
                                << QStringList{"1.3.6", "1.3.1"};
    QTest::newRow("duplicate dropped") << QStringList{"1.3.6", "1.3.6"} << QStringList{}
                                       << QStringList{"1.3.6"};
    // Text is compared exactly, so two spellings that differ only in case are two entries and
    // neither is taken for a duplicate.
    QTest::newRow("case sensitive") << QStringList{"ifDescr", "IFDESCR"} << QStringList{}
                                    << QStringList{"ifDescr", "IFDESCR"};
    // x was never added, so removing it changes nothing: a, b, c without b leaves a, c.
    QTest::newRow("remove") << QStringList{"a", "b", "c"} << QStringList{"b", "x"}
                            << QStringList{"a", "c"};
    // clang-format on
}

void TestMapItem::oids()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, expected);
    MapFixture map;
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("D"));
    for (const QString& oid : added)
        item->AddOID(oid);
    for (const QString& oid : removed)
        item->RemoveOID(oid);
    // GetOIDs replaces the list it is given, so the stale entry must be gone. GetParams behaves
    // differently and appends to the list, as getParamsCopiesEveryField shows.
    QStringList out{QStringLiteral("stale")};
    item->GetOIDs(&out);
    QCOMPARE(out, expected);
    // out still holds the earlier result here, so an empty list afterwards proves that GetOIDs
    // clears its target even when the item has nothing to give.
    item->ClearOIDs();
    item->GetOIDs(&out);
    QVERIFY(out.isEmpty());
}

void TestMapItem::properties()
{
    MapFixture map;
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("D"));
    // A key that was never set gives an invalid QVariant, which callers can tell from a stored
    // empty value.
    QVERIFY(!item->GetProperty(QStringLiteral("1.3.6.1.2.1.1.5.0")).isValid());
    // The second value replaces the first along with its type, from number to text, so a single
    // entry remains for k.
    item->SetProperty(QStringLiteral("k"), 1);
    item->SetProperty(QStringLiteral("k"), QStringLiteral("second"));
    QCOMPARE(item->GetProperty(QStringLiteral("k")).toString(), QStringLiteral("second"));
    // The copy is a snapshot: after ClearProperties the item no longer knows k, while the copy
    // still gives "second".
    QMap<QString, QVariant> copy;
    item->GetProperties(&copy);
    QCOMPARE(copy.size(), 1);
    item->ClearProperties();
    QVERIFY(!item->GetProperty(QStringLiteral("k")).isValid());
    QCOMPARE(copy.value(QStringLiteral("k")).toString(), QStringLiteral("second"));
}

// Sends the values in through CreateItem and fetches them by UID, so a field lost on the way in or
// on the way out shows as a mismatch, as long as its value here differs from the default. The type
// and the picture path keep what InitItemParams gave them. A field added to ItemParams needs a
// value and a comparison here as well.
void TestMapItem::getParamsCopiesEveryField()
{
    MapFixture map;
    ItemParams in;
    map.container->InitItemParams(&in, 1);
    in.name = QStringLiteral("core");
    in.description = QStringLiteral("rack 3");
    in.isContainer = true;
    in.reservedValue = 7;
    // The item takes this given number as its UID, and the lookup below relies on it.
    in.uid = 42;
    in.mapFile = QStringLiteral("/maps/core.png");
    // The test puts no other picture on the map, so nothing makes this one give way and the
    // position can be compared exactly.
    in.position = QPointF(500, 600);
    in.address = QHostAddress(QStringLiteral("10.1.2.3"));
    in.mac = QStringLiteral("00:11:22:33:44:55");
    in.telnetPort = 2323;
    in.sshPort = 2222;
    in.snmpPort = 1161;
    in.catchTraps = false;
    in.readCommunity = QStringLiteral("r");
    in.writeCommunity = QStringLiteral("w");
    in.trapCommunity = QStringLiteral("t");
    in.readVersion = 2;
    in.writeVersion = 1;
    in.contextEngineID = QStringLiteral("engine");
    in.contextName = QStringLiteral("ctx");
    in.authProtocol = 2;
    in.privProtocol = 4;
    in.noAuthSecurityName = QStringLiteral("n");
    in.authSecurityName = QStringLiteral("a");
    in.authPassword = QStringLiteral("ap");
    in.privPassword = QStringLiteral("pp");
    in.pollType = 2;
    in.pollPeriod = 5000;
    in.oids = QStringList{"1.3.6.1", "1.3.6.2"};
    map.container->CreateItem(map.container->GetRootItem(), &in, false, false);

    ItemParams out;
    // The list is filled beforehand to show that OIDs are appended: "kept" stays first and the
    // item's two follow in their order. A caller that reuses an ItemParams has to empty the list
    // itself.
    out.oids = QStringList{"kept"};
    QVERIFY(map.container->GetItemParamsByUID(42, &out));
    QCOMPARE(out.oids, (QStringList{"kept", "1.3.6.1", "1.3.6.2"}));
    out.oids = in.oids;
    QCOMPARE(out.type, in.type);
    QCOMPARE(out.name, in.name);
    QCOMPARE(out.description, in.description);
    QCOMPARE(out.isContainer, in.isContainer);
    QCOMPARE(out.reservedValue, in.reservedValue);
    QCOMPARE(out.uid, in.uid);
    QCOMPARE(out.mapFile, in.mapFile);
    QCOMPARE(out.picturePath, in.picturePath);
    QCOMPARE(out.position, in.position);
    QCOMPARE(out.address, in.address);
    QCOMPARE(out.mac, in.mac);
    QCOMPARE(out.telnetPort, in.telnetPort);
    QCOMPARE(out.sshPort, in.sshPort);
    QCOMPARE(out.snmpPort, in.snmpPort);
    QCOMPARE(out.catchTraps, in.catchTraps);
    QCOMPARE(out.readCommunity, in.readCommunity);
    QCOMPARE(out.writeCommunity, in.writeCommunity);
    QCOMPARE(out.trapCommunity, in.trapCommunity);
    QCOMPARE(out.readVersion, in.readVersion);
    QCOMPARE(out.writeVersion, in.writeVersion);
    QCOMPARE(out.contextEngineID, in.contextEngineID);
    QCOMPARE(out.contextName, in.contextName);
    QCOMPARE(out.authProtocol, in.authProtocol);
    QCOMPARE(out.privProtocol, in.privProtocol);
    QCOMPARE(out.noAuthSecurityName, in.noAuthSecurityName);
    QCOMPARE(out.authSecurityName, in.authSecurityName);
    QCOMPARE(out.authPassword, in.authPassword);
    QCOMPARE(out.privPassword, in.privPassword);
    QCOMPARE(out.pollType, in.pollType);
    QCOMPARE(out.pollPeriod, in.pollPeriod);
}

// Both ways of having no address, all zeros and never set, must leave the name alone in the label,
// without an empty second line. An address in use adds that line.
void TestMapItem::labelText_data()
{
    // clang-format off
    QTest::addColumn<QHostAddress>("address");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("hasAddress");
    QTest::newRow("0.0.0.0") << QHostAddress(QStringLiteral("0.0.0.0")) << QStringLiteral("Dev") << false;
    QTest::newRow("never set") << QHostAddress() << QStringLiteral("Dev") << false;
    QTest::newRow("address") << QHostAddress(QStringLiteral("10.0.0.1"))
                             << QStringLiteral("Dev\n10.0.0.1") << true;
    // clang-format on
}

void TestMapItem::labelText()
{
    QFETCH(QHostAddress, address);
    QFETCH(QString, expected);
    QFETCH(bool, hasAddress);
    MapFixture map;
    ItemParams params;
    map.container->InitItemParams(&params, 1);
    params.name = QStringLiteral("Dev");
    params.address = address;
    map.container->CreateItem(map.container->GetRootItem(), &params, true, false);
    // The new item is the first child of root, so row 0 finds it without its UID.
    IItem* item = map.container->GetRootItem()->GetChild(0);
    QCOMPARE(item->GetLabelItem()->toPlainText(), expected);
    QCOMPARE(item->HasAddress(), hasAddress);
    // The container looks the item up by UID and must give the same answer as the item itself.
    QCOMPARE(map.container->HasAddressByUID(item->GetUID()), hasAddress);
}

// A long name is cut in the label, not across the map; the tool tip gives it whole, and a
// short name again drops the tip.
void TestMapItem::longNameElided()
{
    MapFixture map;
    ItemParams params;
    map.container->InitItemParams(&params, 1);
    // 12 characters of prefix and 201 of x make a name of 213 characters. The prefix can be
    // recognised in the label, which shows that the cut is made at the end.
    const QString longName = QStringLiteral("core-switch-") + QString(201, QLatin1Char('x'));
    params.name = longName;
    params.address = QHostAddress(QStringLiteral("10.0.0.1"));
    map.container->CreateItem(map.container->GetRootItem(), &params, true, true);
    IItem* item = map.container->GetRootItem()->GetChild(0);
    QGraphicsTextItem* label = item->GetLabelItem();
    // The name and the address have a line each, and only the name may be shortened: the second
    // line must hold the whole address.
    const QStringList lines = label->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("core-switch-")));
    // 0x2026 is the ellipsis character, a single sign and not three dots.
    QVERIFY(lines.at(0).endsWith(QChar(0x2026)));
    QCOMPARE(lines.at(1), QStringLiteral("10.0.0.1"));
    // MaxWidth limits the text alone. The document adds its margin on the left and on the right,
    // hence twice the margin; with a margin of 4 the label may be 8 wider than MaxWidth.
    QVERIFY2(label->boundingRect().width() <= ElidedName::MaxWidth + 2 * label->document()->documentMargin(),
             qPrintable(QString::number(label->boundingRect().width())));
    QCOMPARE(HostileText::Shown(label->toolTip()), longName);
    // The cut concerns the label only, and the item still gives all 213 characters.
    QCOMPARE(item->GetName(), longName);
    map.host.window.resize(1280, 760);
    map.host.window.show();
    // The view has its real size only once the window is exposed, so the centring and the screen
    // shot come after this.
    QVERIFY(QTest::qWaitForWindowExposed(&map.host.window));
    map.host.view->centerOn(item->GetPictureItem());
    ScreenShot::Take(&map.host.window, QStringLiteral("map-long-name"));

    // label was fetched before the renaming and is still used after it: SetName changes the text
    // of the same label item and doesn't make another.
    item->SetName(QStringLiteral("edge"));
    QCOMPARE(label->toPlainText(), QStringLiteral("edge\n10.0.0.1"));
    QVERIFY(label->toolTip().isEmpty());
}

// SetAddress stores the address and leaves the label alone; SetName composes the label anew from
// the name and the current address. Code that changes both has to set the address first, or the
// label goes on showing the old one.
void TestMapItem::addressChangeWaitsForSetName()
{
    MapFixture map;
    ItemParams params;
    map.container->InitItemParams(&params, 1);
    params.name = QStringLiteral("Dev");
    params.address = QHostAddress(QStringLiteral("0.0.0.0"));
    map.container->CreateItem(map.container->GetRootItem(), &params, true, false);
    IItem* item = map.container->GetRootItem()->GetChild(0);
    item->SetAddress(QHostAddress(QStringLiteral("10.0.0.9")));
    QCOMPARE(item->GetLabelItem()->toPlainText(), QStringLiteral("Dev"));
    item->SetName(QStringLiteral("Router"));
    QCOMPARE(item->GetLabelItem()->toPlainText(), QStringLiteral("Router\n10.0.0.9"));
}

void TestMapItem::labelPlacedBelowPicture()
{
    MapFixture map;
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("A rather long device name"));
    // PixmapRect belongs to MyGraphicsPixmapItem, so the cast relies on a device's picture being
    // of that class.
    const QRectF pixmapRect = static_cast<MyGraphicsPixmapItem*>(item->GetPictureItem())->PixmapRect();
    const QGraphicsTextItem* label = item->GetLabelItem();
    // As a child of the picture the label moves with it, and its position is in the picture's
    // coordinates, not the scene's.
    QCOMPARE(label->parentItem(), item->GetPictureItem());
    // Half the difference in width centres the label, and x is negative when the label is the
    // wider one: a picture of 32 and a label of 132 give (32 - 132) * 0.5 = -50.
    QCOMPARE(label->pos().x(), (pixmapRect.width() - label->boundingRect().width()) * 0.5);
    QCOMPARE(label->pos().y(), pixmapRect.bottom() + 7.0);
}

void TestMapItem::avoidOverlapSteps()
{
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    CItem* first = map.Add(net, 1, QStringLiteral("A"), QPointF(100, 100));
    // Both ask for the same place. The earlier picture keeps it and the later one gives way while
    // it is being added, without the map being shown.
    CItem* second = map.Add(net, 1, QStringLiteral("B"), QPointF(100, 100));
    QCOMPARE(first->GetPictureItem()->pos(), QPointF(100, 100));

    const QPointF moved = second->GetPictureItem()->pos() - QPointF(100, 100);
    // The count is taken from x alone, and the comparison below then ties y to it: a move by (60,
    // 45) makes 3 steps and passes, a move by (60, 30) also makes 3 and fails.
    const int steps = qRound(moved.x() / 20.0);
    QVERIFY(steps >= 1);
    QCOMPARE(moved, QPointF(20.0 * steps, 15.0 * steps));
    QVERIFY(!second->GetPictureItem()->collidesWithItem(first->GetPictureItem()));
    // One step less would still overlap: the loop stops at the first free place.
    second->GetPictureItem()->moveBy(-20.0, -15.0);
    QVERIFY(second->GetPictureItem()->collidesWithItem(first->GetPictureItem()));
}

void TestMapItem::firstFreeStep_data()
{
    // Pictures already on the map (default device pictures), then where a new one is put.
    QTest::addColumn<QList<QPointF>>("standing");
    QTest::addColumn<QPointF>("put");
    const QPointF at(100, 100);
    QTest::newRow("free place") << QList<QPointF>{QPointF(400, 400)} << at;
    QTest::newRow("one in the way") << QList<QPointF>{at} << at;
    // The second picture is asked for at (180, 160) here and at (160, 145) in the next row. The
    // rows state no expected place: firstFreeStep finds out from the scene whether the new picture
    // could have stood between the two.
    QTest::newRow("gap between two") << QList<QPointF>{at, at + Step * 4} << at;
    QTest::newRow("no gap between two") << QList<QPointF>{at, at + Step * 3} << at;
    // The first two pictures stand off the diagonal along which the new one moves, at (100, 180)
    // and (180, 100). The one really in its way is added last, so the order of adding is not the
    // order of distance.
    QTest::newRow("beside the way") << QList<QPointF>{at + QPointF(0, 80), at + QPointF(80, 0), at} << at;
    // The two places are (42, 31.5) apart, which is 2.1 steps, so the standing pictures lie on no
    // common grid of steps.
    QTest::newRow("fractional places") << QList<QPointF>{QPointF(10.5, 7.25), QPointF(52.5, 38.75)}
                                       << QPointF(10.5, 7.25);
    QList<QPointF> pile;
    // Each of the 70 gives way to those added before it, so they end up strung along the diagonal,
    // and the new picture has to pass them.
    for (int i = 0; i < 70; ++i)
        pile.append(at);
    QTest::newRow("pile at one place") << pile << at;
    QList<QPointF> stretch;
    // The places asked for run from (100, 100) to (1480, 1135), with one more at step 80, (1700,
    // 1300). A search that skips ahead over many pictures must still not miss the first free
    // place.
    for (int i = 0; i < 70; ++i)
        stretch.append(at + Step * i);
    stretch.append(at + Step * 80);
    QTest::newRow("long way with a gap") << stretch << at;
}

void TestMapItem::firstFreeStep()
{
    // The new picture moves by (20, 15) until it overlaps no other: the first free step.
    QFETCH(QList<QPointF>, standing);
    QFETCH(QPointF, put);
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    // The standing pictures are placed by the same rule and may end up away from the places
    // listed. The checks below therefore ask the scene and not the list.
    for (const QPointF& at : std::as_const(standing))
        map.Add(net, 1, QStringLiteral("S"), at);
    QGraphicsItem* picture = map.Add(net, 1, QStringLiteral("new"), put)->GetPictureItem();

    const QPointF moved = picture->pos() - put;
    const int steps = qRound(moved.x() / Step.x());
    QVERIFY(steps >= 0);
    // Rules out a move that is not a whole number of steps or that leaves the diagonal. Zero steps
    // are allowed, for a place that was free.
    QCOMPARE(moved, Step * steps);
    QVERIFY(!OverlapsAnotherPicture(picture));
    // Puts the picture back on each earlier step and demands an overlap there, which proves that
    // no free place was passed over; with 3 steps it tries 0, 1 and 2. setPos itself starts no
    // search, so the picture stands just where it is put. The message names the step that was
    // free.
    for (int earlier = 0; earlier < steps; ++earlier) {
        picture->setPos(put + Step * earlier);
        QVERIFY2(OverlapsAnotherPicture(picture), qPrintable(QString::number(earlier)));
    }
}

void TestMapItem::backgroundNeverOverlaps()
{
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    QPixmap wide(2000, 2000);
    wide.fill(Qt::white);
    auto* scene = static_cast<CScene*>(map.container->GetScene());
    // The background has to be there before the device is added, because the free place is looked
    // for during adding. If it counted as a picture in the way, the device would be moved off
    // (300, 300).
    scene->SetBackgroundPixmap(&wide);
    CItem* device = map.Add(net, 1, QStringLiteral("A"), QPointF(300, 300));
    QCOMPARE(device->GetPictureItem()->pos(), QPointF(300, 300));
}

// The picture is moved directly, without a call to the item, as when it is dragged. GetParams must
// then give where the picture stands now, not the (10, 10) it was created with.
void TestMapItem::getParamsReportsDraggedPosition()
{
    MapFixture map;
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("D"), QPointF(10, 10));
    item->GetPictureItem()->setPos(250, 75);
    ItemParams out;
    item->GetParams(&out);
    QCOMPARE(out.position, QPointF(250, 75));
}

// QTEST_MAIN sets up the application object that pixmaps and widgets need. The moc output is
// included after it because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestMapItem)
#include "tst_mapitem.moc"
