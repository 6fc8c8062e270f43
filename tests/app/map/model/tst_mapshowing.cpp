/*
 * Judges the shown map by references reached in another way. Two tests compare sorted text
 * snapshots of the scene: one shows the map again and then goes away and back, the other builds a
 * second map from the names and places the first has now. The scrolling test moves one view with
 * Qt's ensureVisible and a twin with CScene::EnsureVisible, and the last test compares the scene
 * rectangle with the union of its earlier extent and the bounds of the items. Between the showings
 * a word from the test row selects the change to make, so a new row needs a branch for its word.
 */
#include "CItem.h"
#include "CKnob.h"
#include "CLink.h"
#include "CScene.h"
#include "ItemParams.h"
#include "TestMapHost.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// Showing the map that is shown already keeps its graphics on the scene; what it
// ends with must be what showing it afresh gives, whatever changed in between.
class TestMapShowing : public QObject
{
    Q_OBJECT

private slots:
    void showAgainMatchesFreshShowing_data();
    void showAgainMatchesFreshShowing();
    void showBackMatchesFreshShowing_data();
    void showBackMatchesFreshShowing();
    void scrollsAsEnsureVisibleDoes_data();
    void scrollsAsEnsureVisibleDoes();
    void sceneRectGrowsWithItems_data();
    void sceneRectGrowsWithItems();
};

namespace {

// Every graphics item on the scene by type, place and extent, in a stable order.
QStringList Snapshot(QGraphicsScene* scene)
{
    QStringList lines;
    const QList<QGraphicsItem*> items = scene->items();
    for (const QGraphicsItem* item : items) {
        const QRectF r = item->sceneBoundingRect();
        // arg writes a double with six significant digits, so tiny rounding differences between
        // two showings don't count.
        lines << QStringLiteral("%1 %2,%3 %4x%5 %6")
                     .arg(item->type())
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(item->isVisible());
    }
    // The scene lists its items by stacking, which may differ between two showings that look
    // alike. Equal lines are kept, so an item that is there twice still shows.
    lines.sort();
    return lines;
}

// The struct owns nothing: the items live in the map of the fixture given to AddTwoMaps, and the
// pointers are of no use once that is gone.
struct TwoMaps
{
    CItem* net;
    CItem* other;
    QList<CItem*> devices;
};

// Networks N and Other under the root, and six devices on N in two rows of three.
TwoMaps AddTwoMaps(MapFixture* map)
{
    IItem* root = map->container->GetRootItem();
    // A braced list is evaluated from left to right, so N is added to the root before Other.
    TwoMaps maps{map->Add(root, 0, QStringLiteral("N")), map->Add(root, 0, QStringLiteral("Other")), {}};
    // i % 3 gives the column and i / 3 the row, 200 apart: D1 is at (200, 0), D4 below it at (200,
    // 200), D5 at (400, 200).
    for (int i = 0; i < 6; ++i)
        maps.devices << map->Add(maps.net, 1, QStringLiteral("D%1").arg(i), QPointF((i % 3) * 200.0, (i / 3) * 200.0));
    return maps;
}

// Changes the map of the six devices as the test row names it.
void Change(const QString& change, MapFixture* map, CItem* net, QList<CItem*>* devices)
{
    // "onto" lays D4 on the earlier D1 and "onto later" lays D0 on the later D5, so an overlap is
    // met from both ends of the order. setPos leaves the overlap as it is, and the next showing
    // has to resolve it. "added" asks for D2's place and gives way while being added, and "link"
    // joins D3 and D5 with D4 between them. Any other word, such as "nothing", changes nothing.
    if (change == QLatin1String("onto"))
        devices->at(4)->GetPictureItem()->setPos(devices->at(1)->GetPictureItem()->pos());
    else if (change == QLatin1String("onto later"))
        devices->at(0)->GetPictureItem()->setPos(devices->at(5)->GetPictureItem()->pos());
    else if (change == QLatin1String("away"))
        devices->at(3)->GetPictureItem()->setPos(QPointF(900, -400));
    else if (change == QLatin1String("renamed"))
        devices->at(2)->SetName(QStringLiteral("A much longer name than before"));
    else if (change == QLatin1String("added"))
        devices->append(map->Add(net, 1, QStringLiteral("New"), devices->at(2)->GetPictureItem()->pos()));
    else if (change == QLatin1String("link"))
        map->container->CreateLink(devices->at(3), devices->at(5), QString(), nullptr);
}

} // namespace

void TestMapShowing::showAgainMatchesFreshShowing_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing") << QStringLiteral("nothing");
    QTest::newRow("picture dragged onto another") << QStringLiteral("onto");
    QTest::newRow("picture dragged onto a later one") << QStringLiteral("onto later");
    QTest::newRow("picture dragged away") << QStringLiteral("away");
    QTest::newRow("renamed") << QStringLiteral("renamed");
    QTest::newRow("device added") << QStringLiteral("added");
    QTest::newRow("link added") << QStringLiteral("link");
}

void TestMapShowing::showAgainMatchesFreshShowing()
{
    QFETCH(QString, change);
    MapFixture map;
    TwoMaps maps = AddTwoMaps(&map);
    CItem* net = maps.net;
    CItem* other = maps.other;
    QList<CItem*>& devices = maps.devices;
    // A device on the other map, so that the link from D2 leads out of the map shown; the link
    // from D0 to D1 stays inside it.
    CItem* far = map.Add(other, 1, QStringLiteral("Far"), QPointF(50, 50));
    map.container->CreateLink(devices.at(0), devices.at(1), QString(), nullptr);
    map.container->CreateLink(devices.at(2), far, QString(), nullptr);
    map.container->ShowContainer(net, false);
    QGraphicsScene* scene = static_cast<CScene*>(map.container->GetScene());
    // Counted only for the row without a change: showing the same map twice may neither add items
    // nor lose any.
    const int itemsBefore = int(scene->items().size());

    Change(change, &map, net, &devices);

    map.container->ShowCurrentContainer();
    // Kept as text, because the round trip below takes these graphics off the scene.
    const QStringList again = Snapshot(scene);
    if (change == QLatin1String("nothing"))
        QCOMPARE(int(scene->items().size()), itemsBefore);

    // Away and back: the map is put on an empty scene.
    map.container->ShowContainer(other, false);
    map.container->ShowContainer(net, false);
    QCOMPARE(again, Snapshot(scene));

    // No two pictures of the map overlap.
    for (int row = 0; row < net->GetChildCount(); ++row) {
        // Starting after row compares each pair once and no picture with itself: 15 pairs for six
        // devices, 21 when one was added.
        for (int next = row + 1; next < net->GetChildCount(); ++next) {
            QVERIFY(!net->GetChild(row)->GetPictureItem()->collidesWithItem(net->GetChild(next)->GetPictureItem(),
                                                                            Qt::IntersectsItemShape));
        }
    }
}

void TestMapShowing::showBackMatchesFreshShowing_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing") << QStringLiteral("nothing");
    QTest::newRow("picture moved onto another") << QStringLiteral("onto");
    QTest::newRow("picture moved onto a later one") << QStringLiteral("onto later");
    QTest::newRow("picture moved away") << QStringLiteral("away");
    QTest::newRow("device added") << QStringLiteral("added");
}

void TestMapShowing::showBackMatchesFreshShowing()
{
    QFETCH(QString, change);
    // The map, shown once, then changed while another map is shown. Without links: a link
    // keeps its bend point where it was made, so the map made afresh would differ by them.
    const auto build = [](MapFixture* map, const QStringList& names, const QList<QPointF>& positions,
                          QList<CItem*>* devices) {
        // Both maps are made by this one function, in the same order of adding, so a difference in
        // the snapshots can only come from what happened to the first map since.
        IItem* root = map->container->GetRootItem();
        CItem* net = map->Add(root, 0, QStringLiteral("N"));
        CItem* other = map->Add(root, 0, QStringLiteral("Other"));
        for (int i = 0; i < positions.size(); ++i)
            devices->append(map->Add(net, 1, names.at(i), positions.at(i)));
        map->Add(other, 1, QStringLiteral("Far"), QPointF(50, 50));
        return std::pair{net, other};
    };
    QStringList names;
    QList<QPointF> positions;
    for (int i = 0; i < 6; ++i) {
        names << QStringLiteral("D%1").arg(i);
        positions << QPointF((i % 3) * 200.0, (i / 3) * 200.0);
    }
    MapFixture map;
    QList<CItem*> devices;
    const auto [net, other] = build(&map, names, positions, &devices);
    // Showing N and then Other leaves N with graphics that were on the scene once and are off it
    // now, which is the state the change has to meet.
    map.container->ShowContainer(net, false);
    map.container->ShowContainer(other, false);

    Change(change, &map, net, &devices);

    // The same map where it stands now, never shown before, shown afresh.
    QStringList nowNames;
    QList<QPointF> now;
    // Read after the change, so that an added device counts with the place it got, and before N is
    // shown again, because that showing may move overlapping pictures.
    for (CItem* device : std::as_const(devices)) {
        nowNames << device->GetName();
        now << device->GetPictureItem()->pos();
    }
    MapFixture fresh;
    QList<CItem*> freshDevices;
    // With "onto later", D0 is added first and keeps (400, 200), and D5 gives way while being
    // added. In the first map the same overlap is resolved only when it is shown, and both have to
    // end alike.
    const auto freshNet = build(&fresh, nowNames, now, &freshDevices).first;
    fresh.container->ShowContainer(freshNet, false);

    map.container->ShowContainer(net, false);
    QCOMPARE(Snapshot(static_cast<CScene*>(map.container->GetScene())),
             Snapshot(static_cast<CScene*>(fresh.container->GetScene())));
}

// start is a fraction of each scroll bar's range, 0 for its lowest value and 1 for its highest.
// order says which rectangles are shown and in what sequence.
void TestMapShowing::scrollsAsEnsureVisibleDoes_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSizeF>("sceneSize");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QString>("order");
    // clang-format off
    QTest::newRow("grid in rows") << 1.0 << QSizeF(3000, 2000) << QPointF(0, 0) << QStringLiteral("rows");
    QTest::newRow("grid backwards") << 1.0 << QSizeF(3000, 2000) << QPointF(1, 1) << QStringLiteral("backwards");
    QTest::newRow("scattered, zoomed out") << 0.37 << QSizeF(9000, 7000) << QPointF(0.5, 0.2) << QStringLiteral("scattered");
    QTest::newRow("scattered, zoomed in") << 2.5 << QSizeF(3000, 2000) << QPointF(0.3, 0.9) << QStringLiteral("scattered");
    // At zoom 20 a rectangle of 37.5 by 41 is 750 by 820 pixels, more than the view of 640 by 480
    // can show, so it can never be wholly visible.
    QTest::newRow("rectangles larger than the view") << 20.0 << QSizeF(3000, 2000) << QPointF(0.5, 0.5) << QStringLiteral("scattered");
    QTest::newRow("beyond the scene") << 1.0 << QSizeF(1200, 900) << QPointF(0.5, 0.5) << QStringLiteral("beyond");
    // The whole scene fits into the view, so there is nowhere to scroll. The loops still yield two
    // rectangles, at y = -60 with x = -90 and 43.25.
    QTest::newRow("scene fits the view") << 1.0 << QSizeF(200, 150) << QPointF(0, 0) << QStringLiteral("rows");
    // An empty list must leave both scroll bars where they started.
    QTest::newRow("nothing to show") << 1.0 << QSizeF(3000, 2000) << QPointF(0.4, 0.4) << QStringLiteral("none");
    // clang-format on
}

void TestMapShowing::scrollsAsEnsureVisibleDoes()
{
    QFETCH(double, zoom);
    QFETCH(QSizeF, sceneSize);
    QFETCH(QPointF, start);
    QFETCH(QString, order);
    QGraphicsScene scene(QRectF(QPointF(-100, -80), sceneSize));
    QList<QRectF> rects;
    // Pictures beyond the scene's rectangle reach past the scroll bars' ranges.
    const double spread = order == QLatin1String("beyond") ? 3.0 : 1.0;
    if (order != QLatin1String("none")) {
        // The fractional distances put the rectangles at places between whole pixels, so rounding
        // has to match Qt's as well.
        for (double y = -60; y < sceneSize.height() * spread - 150; y += 170.5) {
            for (double x = -90; x < sceneSize.width() * spread - 150; x += 133.25)
                rects << QRectF(x, y, 37.5, 41.0);
        }
    }
    if (order == QLatin1String("backwards"))
        std::reverse(rects.begin(), rects.end());
    if (order == QLatin1String("scattered") || order == QLatin1String("beyond")) {
        // Mixes the order in the same way on every run, so a failure can be repeated. The order
        // counts, because each ensureVisible starts from where the one before it left the view.
        for (int i = 0; i < rects.size(); ++i)
            rects.swapItemsAt(i, (i * 7919) % int(rects.size()));
    }

    // Both views look at the same scene with the same size, zoom and start, so only the way of
    // scrolling can make them differ.
    QGraphicsView qt(&scene);
    QGraphicsView ours(&scene);
    for (QGraphicsView* view : {&qt, &ours}) {
        view->resize(640, 480);
        view->scale(zoom, zoom);
        view->show();
        // The scroll bars have their final ranges only after the view has been laid out, so the
        // start values are set after this.
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QScrollBar* h = view->horizontalScrollBar();
        QScrollBar* v = view->verticalScrollBar();
        // The fraction is taken of the range and not of the maximum, as the minimum may be
        // negative: from -100 to 901 a start of 0.5 gives -100 + 500 = 400.
        h->setValue(h->minimum() + int(start.x() * (h->maximum() - h->minimum())));
        v->setValue(v->minimum() + int(start.y() * (v->maximum() - v->minimum())));
    }
    for (const QRectF& rect : std::as_const(rects))
        qt.ensureVisible(rect, CScene::VisibleMargin, CScene::VisibleMargin);
    // Takes all rectangles in one call, where Qt's view got them one at a time, so only the final
    // places of the scroll bars are compared.
    CScene::EnsureVisible({&ours}, rects);
    QCOMPARE(ours.horizontalScrollBar()->value(), qt.horizontalScrollBar()->value());
    QCOMPARE(ours.verticalScrollBar()->value(), qt.verticalScrollBar()->value());

    // A picture is taken by its place and shape, as ensureVisible takes the item.
    QGraphicsPixmapItem picture(QPixmap(32, 24));
    // The picture is on no scene and needs none: without a parent its place in the scene follows
    // from its own position.
    picture.setPos(sceneSize.width() * 0.7, sceneSize.height() * 0.6);
    QCOMPARE(CScene::VisibleRect(&picture), picture.mapToScene(picture.shape()).boundingRect());
}

// whileShown says whether the change is made with the map on the scene or while the other map is
// shown.
void TestMapShowing::sceneRectGrowsWithItems_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("whileShown");
    // Whether the rectangle is whole as soon as the map is back, before the scene reports
    // its changes: so for whatever the showing placed anew.
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("nothing") << QStringLiteral("nothing") << false << true;
    QTest::newRow("moved away while shown") << QStringLiteral("away") << true << true;
    QTest::newRow("moved away meanwhile") << QStringLiteral("away") << false << true;
    QTest::newRow("added far off meanwhile") << QStringLiteral("added") << false << true;
    // The rectangle only grows: what it held for the removed device stays part of the expected
    // extent.
    QTest::newRow("removed meanwhile") << QStringLiteral("removed") << false << true;
    // The showing does not place the bend point anew, so the rectangle takes it in only when the
    // scene reports its changes.
    QTest::newRow("bend point moved meanwhile") << QStringLiteral("bend") << false << false;
}

void TestMapShowing::sceneRectGrowsWithItems()
{
    QFETCH(QString, change);
    QFETCH(bool, whileShown);
    QFETCH(bool, atOnce);
    MapFixture map;
    TwoMaps maps = AddTwoMaps(&map);
    CItem* net = maps.net;
    CItem* other = maps.other;
    QList<CItem*>& devices = maps.devices;
    // -1 names the bend point in all three records: the first segment runs from D0 to it and the
    // second from it to D4. It begins at (300, 100), within the grid of devices.
    const QList<KnobRecord> knobs{KnobRecord{-1, QPointF(300, 100)}};
    const QList<SegmentRecord> segments{SegmentRecord{qint64(devices.at(0)->GetUID()), -1, LinkParams{}},
                                        SegmentRecord{-1, qint64(devices.at(4)->GetUID()), LinkParams{}}};
    map.container->CreateLinkFromRecords(devices.at(0), devices.at(4), QString(), 0, &knobs, &segments);
    QList<ILink*> links;
    devices.at(0)->GetLinks(&links);
    // Fetched now because the bend point is moved later, possibly while its map is off the scene.
    CKnob* bend = static_cast<CLink*>(links.first())->GetKnobs().first();
    auto* scene = static_cast<CScene*>(map.container->GetScene());
    // What Qt's growing rectangle holds: what it held, and every item's bounds.
    const auto grown = [scene](const QRectF& before) {
        // Reads the items on the scene at the moment of the call, so it has to be called after the
        // showing, with a rectangle taken before it.
        QRectF bounds = before;
        for (const QGraphicsItem* item : scene->items())
            bounds |= item->sceneBoundingRect();
        return bounds;
    };
    const auto settle = [scene](const std::function<void()>& step) {
        // The spy has to exist before the step, or a report sent during it would be missed. If one
        // has come already there is no waiting, since wait would want another; if none comes in
        // time the result is false.
        QSignalSpy reported(scene, &QGraphicsScene::changed);
        step();
        return !reported.isEmpty() || reported.wait();
    };
    // Moves and additions go far outside the grid, which spans 0 to 400 across, so the rectangle
    // has to grow. takeAt drops D5 from the list as it is removed, so no pointer to it stays
    // behind.
    const auto apply = [&] {
        if (change == QLatin1String("away"))
            devices.at(3)->GetPictureItem()->setPos(QPointF(2500, -1400));
        else if (change == QLatin1String("added"))
            devices << map.Add(net, 1, QStringLiteral("New"), QPointF(-1700, 2300));
        else if (change == QLatin1String("removed"))
            map.container->RemoveItemRecursive(devices.takeAt(5), false);
        else if (change == QLatin1String("bend"))
            bend->setPos(-900, 1800);
    };
    QVERIFY(settle([&] { map.container->ShowContainer(net, false); }));
    // Waits for the report, so that the growth has gone into the rectangle before the map leaves
    // the scene.
    if (whileShown)
        QVERIFY(settle(apply));
    QVERIFY(settle([&] { map.container->ShowContainer(other, false); }));
    // No waiting here: the changed map is off the scene, so a report might never come.
    if (!whileShown)
        apply();
    // Taken after the change and with Other on the scene, so what N adds on coming back is not in
    // it yet.
    const QRectF before = scene->sceneRect();

    QSignalSpy reported(scene, &QGraphicsScene::changed);
    map.container->ShowContainer(net, false);
    // Worked out before the event loop runs again, so that the check at once looks at what the
    // showing alone has done.
    const QRectF expected = grown(before);
    if (atOnce)
        QCOMPARE(scene->sceneRect(), expected);
    QVERIFY(!reported.isEmpty() || reported.wait());
    // Checked again after the report: the rectangle must have reached the expected extent by now
    // and must not have grown past it.
    QCOMPARE(scene->sceneRect(), expected);
}

QTEST_MAIN(TestMapShowing)
#include "tst_mapshowing.moc"
