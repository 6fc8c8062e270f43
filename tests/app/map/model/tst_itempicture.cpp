/*
 * Checks, pixel by pixel, how an item's picture is framed, coloured and marked, and how events
 * change that look. A test builds its own map fixture, hangs items under the root and samples the
 * pixmap the item holds or one it composes on request. In the event tests the kernel's priority
 * table is set first, then events are reported by UID or on the item, and the resulting state
 * colour and marker are read back. A table changed later reaches the items through
 * RefreshItemColours. What the tests share on disk is one picture file in the scratch directory,
 * written by the first test that needs it.
 */
#include "CItem.h"
#include "TestMapHost.h"
#include "TestPaths.h"

#include <QtTest>

namespace {

const QColor Green(0, 200, 0);
// The frame colour of an item without active events. Qt's named grey is 128, 128, 128, a different
// colour from Qt::gray, which the placeholder picture is compared with further down.
const QColor Grey(QStringLiteral("grey"));

// A 48 x 32 picture of one colour, as a file.
QString GreenPicture()
{
    const QString path = TestPaths::Scratch() + QStringLiteral("/green.png");
    // Written once and then reused, so tests that ask for it get the same path with the same
    // contents.
    if (!QFile::exists(path)) {
        QImage image(48, 32, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it has to be filled before it is saved.
        image.fill(Green);
        image.save(path);
    }
    return path;
}

// A table for priorities 0 to 6, index by index: priority 4, for example, gets marker 4 and the
// colour #C86400. The seven colours differ from one another and from Grey, so a frame colour tells
// which priority won.
QMap<int, EventPriorityProperties> Priorities()
{
    QMap<int, EventPriorityProperties> map;
    const char* colours[] = {"#AAAAAA", "#00FF00", "#0000C8", "#AA00D5", "#C86400", "#C80088", "#C80000"};
    const int markers[] = {0, 0, 1, 3, 4, 5, 5};
    for (int p = 0; p < 7; ++p)
        map.insert(p, EventPriorityProperties{markers[p], QColor(colours[p]), QColor()});
    return map;
}

// Converts the whole pixmap for one pixel, which is fine for a few samples; a test that reads a
// whole strip converts once and reads the image itself.
QColor Pixel(const QPixmap& pixmap, int x, int y)
{
    return pixmap.toImage().pixelColor(x, y);
}

} // namespace

// The framed picture of an item and the event state that colours it.
class TestItemPicture : public QObject
{
    Q_OBJECT

private slots:
    void canvasAndFrame();
    void shapeAsAPlainPicture();
    void markers_data();
    void markers();
    void textureStripes();
    void stateSelection_data();
    void stateSelection();
    void refreshFollowsNewColours();
    void unconfirmedEvents();
    void previewOfMissingPicture();
    void picturesSharedAmongAlike_data();
    void picturesSharedAmongAlike();
};

// The canvas is the picture plus 4 pixels on each side: 48 + 8 = 56 and 32 + 8 = 40. Those 4
// pixels are 1 of black outline and 3 of frame, so the picture covers x 4 to 51 and y 4 to 35. The
// samples sit on both sides of these borders: x 3 is still frame and 4 is picture, 51 is picture
// and 52 is frame again.
void TestItemPicture::canvasAndFrame()
{
    MapFixture map;
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("D"));
    item->SetPicturePath(GreenPicture());
    const QPixmap composed = item->GetPictureItem()->pixmap();
    QCOMPARE(composed.size(), QSize(56, 40));
    QCOMPARE(Pixel(composed, 0, 0), QColor(Qt::black));
    QCOMPARE(Pixel(composed, 55, 39), QColor(Qt::black));
    QCOMPARE(Pixel(composed, 1, 20), Grey);
    QCOMPARE(Pixel(composed, 3, 20), Grey);
    QCOMPARE(Pixel(composed, 54, 38), Grey);
    QCOMPARE(Pixel(composed, 4, 20), Green);
    QCOMPARE(Pixel(composed, 51, 35), Green);
    QCOMPARE(Pixel(composed, 52, 35), Grey);
}

// Compares the item's hit area with that of a stock Qt pixmap item in bounding rectangle mode, so
// clicks near the edge land as Qt users expect. The two points lie just inside the far corner of
// the 56 x 40 canvas and half a pixel past its right edge.
void TestItemPicture::shapeAsAPlainPicture()
{
    MapFixture map;
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("D"));
    QGraphicsPixmapItem* picture = item->GetPictureItem();
    QGraphicsPixmapItem plain(picture->pixmap());
    // Qt widens the bounding rectangle of a selectable pixmap item by half a pixel on each side,
    // so the flags must match before the shapes can.
    plain.setFlags(picture->flags());
    plain.setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    QCOMPARE(picture->shape(), plain.shape());
    QCOMPARE(picture->contains(QPointF(55.5, 39.5)), plain.contains(QPointF(55.5, 39.5)));
    QCOMPARE(picture->contains(QPointF(56.5, 20)), plain.contains(QPointF(56.5, 20)));
}

// The marker lies over the top left of the canvas with its centre near (9, 9). The point (2, 2) is
// inside the frame, so it turns red again wherever a shape leaves that corner free, and (22, 9) is
// past the marker's right side, where the picture shows.
void TestItemPicture::markers_data()
{
    // 48 x 32 picture: s = 16, r = 8, q = 4; the frame is red.
    QTest::addColumn<int>("marker");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("expected");
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor red(Qt::red);
    QTest::newRow("none: frame") << 0 << QPoint(2, 2) << red;
    QTest::newRow("none: picture") << 0 << QPoint(9, 9) << Green;
    // A code outside the known shapes must leave the same pixel as code 0 does.
    QTest::newRow("unknown code draws none") << 9 << QPoint(9, 9) << Green;
    QTest::newRow("square: outer") << 1 << QPoint(2, 2) << black;
    QTest::newRow("square: inner") << 1 << QPoint(9, 9) << white;
    QTest::newRow("square: outer far corner") << 1 << QPoint(16, 16) << black;
    QTest::newRow("square: beside") << 1 << QPoint(22, 9) << Green;
    QTest::newRow("circle: ring") << 2 << QPoint(9, 3) << black;
    QTest::newRow("circle: centre") << 2 << QPoint(9, 9) << white;
    QTest::newRow("circle: outside corner") << 2 << QPoint(2, 2) << red;
    QTest::newRow("diamond: top") << 3 << QPoint(9, 3) << black;
    QTest::newRow("diamond: centre") << 3 << QPoint(9, 9) << white;
    QTest::newRow("diamond: outside corner") << 3 << QPoint(2, 2) << red;
    QTest::newRow("triangle: apex") << 4 << QPoint(9, 3) << black;
    QTest::newRow("triangle: inside") << 4 << QPoint(9, 11) << white;
    QTest::newRow("triangle: base") << 4 << QPoint(4, 16) << black;
    QTest::newRow("triangle: outside corner") << 4 << QPoint(2, 2) << red;
    QTest::newRow("crossed square: crossing") << 5 << QPoint(9, 9) << black;
    QTest::newRow("crossed square: between arms") << 5 << QPoint(9, 3) << white;
    QTest::newRow("crossed square: beside") << 5 << QPoint(22, 9) << Green;
}

void TestItemPicture::markers()
{
    QFETCH(int, marker);
    QFETCH(QPoint, point);
    QFETCH(QColor, expected);
    MapFixture map;
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("D"));
    item->SetPicturePath(GreenPicture());
    // Brush and marker are passed straight in, so neither events nor a priority table are needed
    // here; the pixmap returned is sampled, not the one the item holds.
    const QPixmap composed = item->ComposePicture(QBrush(Qt::red), marker, false);
    QCOMPARE(Pixel(composed, point.x(), point.y()), expected);
}

void TestItemPicture::textureStripes()
{
    MapFixture map;
    QMap<int, EventPriorityProperties> priorities;
    // Marker 0 keeps the corner of the frame free, so the whole top strip can be compared with the
    // stripe pattern.
    priorities.insert(2, EventPriorityProperties{0, QColor(Qt::red), QColor()});
    map.kernel.SetPriorityProperties(priorities);
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("D"));
    item->SetPicturePath(GreenPicture());
    item->ChangeActiveEvents(2, true);
    // The brush is empty and the last argument true: the stripe colour has to come from the item's
    // own state, which the event of priority 2 has just made red.
    const QImage composed = item->ComposePicture(QBrush(), 0, true).toImage();
    // The stripes are the texture's black pixels, (x + y) mod 8 < 4, painted
    // in the state colour; the rest of the frame stays white.
    int red = 0;
    int white = 0;
    // Rows 1 to 3 are the top frame between the outlines. At (1, 1) the sum is 2, so red is
    // expected; at (1, 3) it is 4, so white; at (5, 3) it is 8, which wraps to 0 and is red again.
    for (int y = 1; y <= 3; ++y) {
        for (int x = 1; x <= 54; ++x) {
            const QColor expected = (x + y) % 8 < 4 ? QColor(Qt::red) : QColor(Qt::white);
            QCOMPARE(composed.pixelColor(x, y), expected);
            (expected == QColor(Qt::red) ? red : white)++;
        }
    }
    // Both colours must have been expected somewhere in the strip, or the loop would have shown no
    // stripes at all.
    QVERIFY(red > 0 && white > 0);
    QCOMPARE(composed.pixelColor(20, 20), Green);
}

// The highest active priority wins. In the list 5, 11, 10 the first change turns priority 2 on,
// the second turns 5 on and the third turns 5 off, which leaves 2.
void TestItemPicture::stateSelection_data()
{
    // Each change is priority * 2 + (1 when it becomes active).
    QTest::addColumn<QList<int>>("changes");
    QTest::addColumn<int>("priority");
    QTest::newRow("nothing active") << QList<int>{} << -1;
    QTest::newRow("2 and 5 active") << QList<int>{5, 11} << 5;
    QTest::newRow("5 off again") << QList<int>{5, 11, 10} << 2;
    QTest::newRow("both off") << QList<int>{5, 11, 10, 4} << -1;
    QTest::newRow("off twice stays grey") << QList<int>{6, 6} << -1;
    // A count must not drop below zero. If the two early offs were counted, the single on would
    // end at -1 and priority 3 would stay hidden.
    QTest::newRow("off twice then on") << QList<int>{6, 6, 7} << 3;
    // Events are counted per priority: two on and one off leave one, so 4 still holds.
    QTest::newRow("two events of one priority") << QList<int>{9, 9, 8} << 4;
    // 15 is priority 7 switched on and -1 is priority -1 switched on. Both lie outside 0 to 6 and
    // have no effect, so the 3, priority 1 switched on, decides.
    QTest::newRow("out of range ignored") << QList<int>{15, -1, 3} << 1;
    QTest::newRow("same colour, other marker") << QList<int>{13, 11} << 6;
}

void TestItemPicture::stateSelection()
{
    QFETCH(QList<int>, changes);
    QFETCH(int, priority);
    MapFixture map;
    map.kernel.SetPriorityProperties(Priorities());
    if (QByteArray(QTest::currentDataTag()) == "same colour, other marker") {
        QMap<int, EventPriorityProperties> same = Priorities();
        same[6].itemColour = same[5].itemColour;
        map.kernel.SetPriorityProperties(same);
    }
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("D"));
    for (int change : changes)
        map.container->UpdateItemEventCount(item->GetUID(), change >> 1, change & 1);
    // With nothing active the item falls back to grey without a marker, which is not an entry of
    // the table.
    const EventPriorityProperties expected =
        priority < 0 ? EventPriorityProperties{0, Grey, QColor()} : map.kernel.GetPriorityProperties(priority);
    QCOMPARE(item->GetStateColour(), expected.itemColour);
    QCOMPARE(item->GetMarkerShape(), expected.markerShape);
    // The left frame near the bottom is clear of the marker, so this pixel is the bare state
    // colour.
    QCOMPARE(Pixel(item->GetPictureItem()->pixmap(), 2, 30), expected.itemColour);
}

// An item keeps the colour and marker it was given when its event came in, so a new table needs a
// refresh to show. Priority 4 goes from marker 4 to marker 2 and turns cyan; the quiet item must
// pass through the same refresh unchanged.
void TestItemPicture::refreshFollowsNewColours()
{
    MapFixture map;
    map.kernel.SetPriorityProperties(Priorities());
    CItem* busy = map.Add(map.container->GetRootItem(), 1, QStringLiteral("busy"));
    CItem* quiet = map.Add(map.container->GetRootItem(), 1, QStringLiteral("quiet"));
    map.container->UpdateItemEventCount(busy->GetUID(), 4, true);
    QMap<int, EventPriorityProperties> changed = Priorities();
    changed[4] = EventPriorityProperties{2, QColor(Qt::cyan), QColor()};
    map.kernel.SetPriorityProperties(changed);
    map.container->RefreshItemColours();
    QCOMPARE(busy->GetStateColour(), QColor(Qt::cyan));
    QCOMPARE(busy->GetMarkerShape(), 2);
    QCOMPARE(quiet->GetStateColour(), Grey);
    QCOMPARE(quiet->GetMarkerShape(), 0);
}

// Unconfirmed events are counted, not just flagged. Two on and one off leave one; the next off
// brings zero and the one after that must stay there, since a count of -1 would swallow the last
// on.
void TestItemPicture::unconfirmedEvents()
{
    MapFixture map;
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("D"));
    QVERIFY(!item->HasUnconfirmedEvents());
    map.container->ItemEventChanged(item->GetUID(), true);
    map.container->ItemEventChanged(item->GetUID(), true);
    map.container->ItemEventChanged(item->GetUID(), false);
    QVERIFY(item->HasUnconfirmedEvents());
    map.container->ItemEventChanged(item->GetUID(), false);
    map.container->ItemEventChanged(item->GetUID(), false);
    QVERIFY(!item->HasUnconfirmedEvents());
    map.container->ItemEventChanged(item->GetUID(), true);
    QVERIFY(item->HasUnconfirmedEvents());
}

// The preview is built without an item. A 32 x 32 picture gives a 40 x 40 canvas, so x 38 is the
// right frame in the colour passed in, (20, 20) is the picture and (2, 2) the outer part of marker
// 1.
void TestItemPicture::previewOfMissingPicture()
{
    MapFixture map;
    const QPixmap preview = CItem::MakePreviewPixmap(&map.kernel, QStringLiteral("App--NoSuchPicture"), Qt::blue, 1);
    // FakeKernel's placeholder: 32 x 32 grey.
    QCOMPARE(preview.size(), QSize(40, 40));
    QCOMPARE(Pixel(preview, 38, 20), QColor(Qt::blue));
    QCOMPARE(Pixel(preview, 20, 20), QColor(Qt::gray));
    QCOMPARE(Pixel(preview, 2, 2), QColor(Qt::black));
    // Making a preview must leave no item behind on the map.
    QCOMPARE(map.container->GetRootItem()->GetChildCount(), 0);
}

void TestItemPicture::picturesSharedAmongAlike_data()
{
    // Changes to the second item, each priority * 2 + (1 when it becomes active).
    QTest::addColumn<QList<int>>("changes");
    QTest::addColumn<bool>("otherPicture");
    QTest::addColumn<bool>("shared");
    QTest::newRow("both grey") << QList<int>{} << false << true;
    QTest::newRow("an event on the second") << QList<int>{9} << false << false;
    // Priority 4 goes on and off again, so the second item is back to grey and must return to the
    // common pixmap.
    QTest::newRow("the event over again") << QList<int>{9, 8} << false << true;
    QTest::newRow("another picture") << QList<int>{} << true << false;
    QTest::newRow("another picture with an event") << QList<int>{9} << true << false;
}

void TestItemPicture::picturesSharedAmongAlike()
{
    QFETCH(QList<int>, changes);
    QFETCH(bool, otherPicture);
    QFETCH(bool, shared);
    MapFixture map;
    map.kernel.SetPriorityProperties(Priorities());
    CItem* first = map.Add(map.container->GetRootItem(), 1, QStringLiteral("first"));
    CItem* second = map.Add(map.container->GetRootItem(), 1, QStringLiteral("second"));
    // Taken as an image before the second item changes, so the later comparison is by pixels and
    // does not depend on which pixmap the first item then holds.
    const QImage firstBefore = first->GetPictureItem()->pixmap().toImage();
    if (otherPicture)
        second->SetPicturePath(GreenPicture());
    for (int change : changes)
        map.container->UpdateItemEventCount(second->GetUID(), change >> 1, change & 1);

    const QPixmap mine = first->GetPictureItem()->pixmap();
    const QPixmap theirs = second->GetPictureItem()->pixmap();
    // Equal cache keys mean the same pixmap data. Two pixmaps composed separately would have
    // different keys even with equal pixels, so this tells sharing from mere likeness.
    QCOMPARE(mine.cacheKey() == theirs.cacheKey(), shared);
    // Whatever the second item went through, the first one looks as it did.
    QCOMPARE(mine.toImage(), firstBefore);
    // An odd number of changes leaves priority 4 active: the list 9 gives #C86400, while 9, 8 and
    // the empty list give grey.
    const QColor frame = changes.size() % 2 ? QColor(Priorities().value(4).itemColour) : Grey;
    QCOMPARE(Pixel(theirs, 2, 30), frame);
    QCOMPARE(Pixel(theirs, 20, 20) == Green, otherPicture);
}

// Pixmaps and graphics items need a running application object, which this macro creates before
// the tests.
QTEST_MAIN(TestItemPicture)
#include "tst_itempicture.moc"
