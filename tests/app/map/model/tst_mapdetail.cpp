#include "CItem.h"
#include "CKnob.h"
#include "CLink.h"
#include "CScene.h"
#include "CVirtualObject.h"
#include "GraphicsItemType.h"
#include "LinkSegment.h"
#include "MyGraphicsTextItem.h"
#include "TestMapHost.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>

// What the map draws at each zoom: where labels can be read, exactly what the full
// drawing shows (labels drawn by their text documents, as they were before any detail
// was left out); where they cannot, the same map without them; bend points left out
// below a pixel; a printed page shows everything at any scale.
class TestMapDetail : public QObject
{
    Q_OBJECT

private slots:
    void readableZoomsDrawEverything_data();
    void readableZoomsDrawEverything();
    void unreadableLabelsLeftOut_data();
    void unreadableLabelsLeftOut();
    void labelsAddedWhileZoomedOut();
    void knobBelowAPixel();
    void fullDetailForAPage();
    void farViewShowsChangesAtOnce_data();
    void farViewShowsChangesAtOnce();
};

namespace {

// A shown network with devices, links with bend points and names, a selected segment
// and a device of another network linked to it (a virtual object); another network
// holds that device.
struct DetailMap
{
    DetailMap()
    {
        IItem* root = map.container->GetRootItem();
        other = map.Add(root, 0, QStringLiteral("Филиал"));
        CItem* far = map.Add(other, 1, QStringLiteral("far-01"), QPointF(60, 40));
        net = map.Add(root, 0, QStringLiteral("Ядро"));
        a = map.Add(net, 1, QStringLiteral("Коммутатор ядра"), QPointF(0, 0));
        CItem* b = map.Add(net, 1, QStringLiteral("sw-b"), QPointF(320, 40));
        CItem* c = map.Add(net, 1, QStringLiteral("Маршрутизатор"), QPointF(120, 260));
        const QList<KnobRecord> knobs{KnobRecord{-1, QPointF(160, 150)}};
        const QList<SegmentRecord> segments{SegmentRecord{qint64(a->GetUID()), -1, LinkParams{}},
                                            SegmentRecord{-1, qint64(b->GetUID()), LinkParams{Qt::red, 3, 2, 0.3f}}};
        map.container->CreateLinkFromRecords(a, b, QStringLiteral("магистраль"), 1, &knobs, &segments);
        const LinkParams pen{Qt::blue, 1, Qt::DotLine, 0.5f};
        map.container->CreateLink(a, c, QStringLiteral("uplink"), &pen);
        map.container->CreateLink(c, far, QStringLiteral("к филиалу"), &pen);
        // Adding the devices may have shown their network already, before the links.
        map.container->ShowContainer(net, false);
        map.container->ShowCurrentContainer();
        QList<ILink*> links;
        a->GetLinks(&links);
        static_cast<CLink*>(links.first())->GetSegments().constLast()->setSelected(true);
    }

    CScene* Scene() const { return static_cast<CScene*>(map.container->GetScene()); }

    // Every label of the shown map, the virtual object's included.
    QList<MyGraphicsTextItem*> Labels() const
    {
        QList<MyGraphicsTextItem*> labels;
        const QList<QGraphicsItem*> all = Scene()->items();
        for (QGraphicsItem* item : all) {
            if (item->type() == GraphicsItemLabel)
                labels.append(static_cast<MyGraphicsTextItem*>(item));
        }
        return labels;
    }

    // The map as its view shows it at zoom, drawn whole.
    QImage Draw(double zoom)
    {
        map.container->SetZoom(&zoom);
        const QRectF source = Scene()->itemsBoundingRect();
        QImage image((source.size() * zoom).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        Scene()->render(&painter, QRectF(QPointF(1, 1), source.size() * zoom), source);
        return image;
    }

    MapFixture map;
    CItem* net;
    CItem* other;
    CItem* a;
};

// Whether two drawings of the same size differ nowhere by more than a few steps of a colour
// channel, as antialiased edges drawn by another path of Qt's may round.
bool Alike(const QImage& one, const QImage& other)
{
    if (one.size() != other.size())
        return false;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            for (int shift : {0, 8, 16, 24}) {
                if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 4)
                    return false;
            }
        }
    }
    return true;
}

} // namespace

void TestMapDetail::readableZoomsDrawEverything_data()
{
    QTest::addColumn<double>("zoom");
    for (double zoom : {0.3, 0.5, 0.75, 1.0, 1.5, 4.0})
        QTest::addRow("zoom %.2f", zoom) << zoom;
}

void TestMapDetail::readableZoomsDrawEverything()
{
    QFETCH(double, zoom);
    DetailMap map;
    // Coming back from a zoom where labels were left out, as an operator does.
    map.Draw(0.05);
    const QImage drawn = map.Draw(zoom);
    const QList<MyGraphicsTextItem*> labels = map.Labels();
    QCOMPARE(labels.size(), 7);
    for (MyGraphicsTextItem* label : labels) {
        QVERIFY(!label->HasDocument());
        label->TextItem();
    }
    QCOMPARE(drawn, map.Draw(zoom));
}

void TestMapDetail::unreadableLabelsLeftOut_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("whole map") << 0.05;
    QTest::newRow("quarter") << 0.25;
}

void TestMapDetail::unreadableLabelsLeftOut()
{
    QFETCH(double, zoom);
    DetailMap map;
    const QImage drawn = map.Draw(zoom);
    for (MyGraphicsTextItem* label : map.Labels()) {
        // Still found where it stands, for the mouse.
        QVERIFY(map.Scene()->items(label->sceneBoundingRect().center()).contains(label));
        label->setVisible(false);
    }
    QCOMPARE(drawn, map.Draw(zoom));
}

void TestMapDetail::labelsAddedWhileZoomedOut()
{
    DetailMap map;
    map.Draw(0.1);
    // Made, renamed, linked and shown again while labels cannot be read.
    CItem* added = map.map.Add(map.net, 1, QStringLiteral("новый"), QPointF(420, 300));
    added->SetName(QStringLiteral("новый-2"));
    const LinkParams pen;
    map.map.container->CreateLink(added, map.a, QStringLiteral("позже"), &pen);
    map.map.container->ShowCurrentContainer();
    const QImage drawn = map.Draw(1.0);
    for (MyGraphicsTextItem* label : map.Labels())
        label->TextItem();
    QCOMPARE(drawn, map.Draw(1.0));
}

void TestMapDetail::knobBelowAPixel()
{
    QGraphicsScene scene;
    QPixmap picture(32, 32);
    picture.fill(Qt::black);
    auto* knob = new CKnob(picture, nullptr, nullptr, QPointF(), nullptr);
    scene.addItem(knob);
    const auto draw = [&scene](double scale) {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(1, 1), QSizeF(32, 32) * scale), QRectF(0, 0, 32, 32));
        painter.end();
        QImage blank(image.size(), image.format());
        blank.fill(Qt::white);
        return image != blank;
    };
    QVERIFY(!draw(0.025));
    QVERIFY(draw(0.05));
}

void TestMapDetail::fullDetailForAPage()
{
    DetailMap map;
    const QImage full = map.Draw(1.0);
    const QImage zoomedOut = map.Draw(0.05);
    const QRectF source = map.Scene()->itemsBoundingRect();
    const auto page = [&](const QSize& size, double scale) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        const CScene::FullDetail detail(map.Scene());
        QPainter painter(&image);
        map.Scene()->render(&painter, QRectF(QPointF(1, 1), source.size() * scale), source);
        return image;
    };
    QCOMPARE(page(full.size(), 1.0), full);
    // As small as the zoomed-out view, the page still has the labels the view leaves out.
    QVERIFY(page(zoomedOut.size(), 0.05) != zoomedOut);
    // The view's drawing leaves them out again afterwards.
    QCOMPARE(map.Draw(0.05), zoomedOut);
}

void TestMapDetail::farViewShowsChangesAtOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("state colour") << QStringLiteral("state");
    QTest::newRow("picture moved") << QStringLiteral("moved");
    QTest::newRow("zoomed further out") << QStringLiteral("zoom 0.1");
    QTest::newRow("zoomed in where labels can be read") << QStringLiteral("zoom 1");
}

void TestMapDetail::farViewShowsChangesAtOnce()
{
    // The map's view zoomed out beyond readable labels, beside a plain view of the same
    // scene at the same place and scale: each frame of the map's view must be the plain
    // view's, the first one drawn after a change included.
    QFETCH(QString, change);
    DetailMap map;
    QGraphicsView* view = map.map.host.view;
    QGraphicsView plain(map.Scene());
    // Of one size throughout: a new size draws the picture afresh anyway.
    for (QGraphicsView* each : {view, &plain}) {
        each->setFixedSize(160, 120);
        each->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        each->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    map.map.host.window.show();
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map.map.host.window));
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    double zoom = 0.2;
    map.map.container->SetZoom(&zoom);
    const auto frame = [](QGraphicsView* shown) {
        QImage image(shown->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        shown->viewport()->render(&image);
        return image;
    };
    const auto match = [&] {
        plain.setTransform(view->transform());
        plain.horizontalScrollBar()->setValue(view->horizontalScrollBar()->value());
        plain.verticalScrollBar()->setValue(view->verticalScrollBar()->value());
        return frame(&plain);
    };
    const QImage before = frame(view);
    QVERIFY(Alike(before, match()));

    if (change == QLatin1String("state") || change == QLatin1String("moved")) {
        // The next frame is the one the scene asks for when it reports the change.
        QSignalSpy reported(map.Scene(), &QGraphicsScene::changed);
        if (change == QLatin1String("state"))
            map.a->ChangeActiveEvents(0, true);
        else
            map.a->GetPictureItem()->moveBy(40, 30);
        QVERIFY(reported.wait());
    } else {
        zoom = change.section(u' ', 1).toDouble();
        map.map.container->SetZoom(&zoom);
    }
    const QImage after = frame(view);
    QVERIFY(!Alike(after, before));
    QVERIFY(Alike(after, match()));
}

QTEST_MAIN(TestMapDetail)
#include "tst_mapdetail.moc"
