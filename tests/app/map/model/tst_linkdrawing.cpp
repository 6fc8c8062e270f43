/*
 * Plays mouse and Ctrl events into a scene and checks the link a gesture leaves behind, or that
 * nothing is left. A press on a device starts a temporary line, moves carry its free end, Ctrl
 * fixes a bend point, and a release on another device turns the drawing into a link. The fixture
 * arms link mode beforehand and Draw plays a whole gesture, while some tests send the events one
 * by one to look at the scene halfway. Item counts taken before and after reveal leftovers of a
 * drawing.
 */
#include "CItem.h"
#include "CLink.h"
#include "CScene.h"
#include "CSceneMode.h"
#include "LinkSegment.h"
#include "TestMapHost.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QtTest>

namespace {

// sendEvent delivers at once, so the scene can be checked right after the call. Following Qt's
// convention, a move names no button but has the left one among those held, while a release names
// the left button and has none held.
void SendMouse(QGraphicsScene* scene, QEvent::Type type, QPointF scenePos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(scenePos);
    event.setButtonDownScenePos(Qt::LeftButton, scenePos);
    event.setScreenPos(scenePos.toPoint());
    event.setLastScenePos(scenePos);
    QCoreApplication::sendEvent(scene, &event);
}

void PressCtrl(QGraphicsScene* scene)
{
    // A key event carries no position, so the bend point lands where the last mouse move was. A
    // move must be sent first.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(scene, &press);
}

// Two devices and a third one with a link of its own, on one shown map.
struct DrawingFixture
{
    // A and B lie 600 apart, with C and D 400 below them. Just C and D are linked here, so a link
    // found on A or B comes from the drawing under test.
    DrawingFixture()
    {
        net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
        a = map.Add(net, 1, QStringLiteral("A"), QPointF(0, 0));
        b = map.Add(net, 1, QStringLiteral("B"), QPointF(600, 0));
        c = map.Add(net, 1, QStringLiteral("C"), QPointF(0, 400));
        d = map.Add(net, 1, QStringLiteral("D"), QPointF(600, 400));
        map.container->CreateLink(c, d, QString(), nullptr);
        scene = static_cast<CScene*>(map.container->GetScene());
        scene->SetMode(ModeLinkArmed);
        // Adding the devices and the first link must not count, so that IsModified tells whether
        // the drawing changed the map.
        map.container->ClearModified();
    }
    // Aims at the picture and not at the whole item, whose label is a separate target.
    QPointF Centre(CItem* item) const { return item->GetPictureItem()->sceneBoundingRect().center(); }
    // Presses on from, places a bend point at every stop, releases at to.
    void Draw(QPointF from, const QList<QPointF>& stops, QPointF to)
    {
        SendMouse(scene, QEvent::GraphicsSceneMousePress, from);
        for (const QPointF& stop : stops) {
            SendMouse(scene, QEvent::GraphicsSceneMouseMove, stop);
            PressCtrl(scene);
        }
        SendMouse(scene, QEvent::GraphicsSceneMouseMove, to);
        SendMouse(scene, QEvent::GraphicsSceneMouseRelease, to);
    }
    QList<ILink*> LinksOf(CItem* item) const
    {
        QList<ILink*> links;
        item->GetLinks(&links);
        return links;
    }

    MapFixture map;
    CItem* net;
    CItem* a;
    CItem* b;
    CItem* c;
    CItem* d;
    CScene* scene;
};

} // namespace

// Drawing a link on the map in link mode, with bend points placed by Ctrl.
class TestLinkDrawing : public QObject
{
    Q_OBJECT

private slots:
    void twoBendPoints();
    void straightLink();
    void ctrlOverItemPlacesNothing_data();
    void ctrlOverItemPlacesNothing();
    void discardedDrawings_data();
    void discardedDrawings();
};

void TestLinkDrawing::twoBendPoints()
{
    DrawingFixture f;
    const QPointF first(200, 200);
    const QPointF second(400, 250);
    f.Draw(f.Centre(f.a), {first, second}, f.Centre(f.b));
    // After the release the mode is armed again, so another link can be drawn without a new
    // SetMode.
    QCOMPARE(f.scene->GetMode(), int(ModeLinkArmed));
    QCOMPARE(f.LinksOf(f.a).size(), 1);
    auto* link = static_cast<CLink*>(f.LinksOf(f.a).first());
    QVERIFY(f.LinksOf(f.b).contains(link));
    QList<KnobRecord> knobs;
    QList<SegmentRecord> segments;
    link->GetKnobRecords(&knobs);
    link->GetSegmentRecords(&segments);
    QCOMPARE(knobs.size(), 2);
    // Bend points get negative ids in the order they were placed. A segment end can therefore hold
    // either a device uid or a bend point id in one signed number.
    QCOMPARE(knobs.at(0).id, -1);
    QCOMPARE(knobs.at(1).id, -2);
    // The fake picture host's marker is 32 by 32, centred on the mouse.
    QCOMPARE(knobs.at(0).position, first - QPointF(16, 16));
    // Half the marker is taken off on both axes: (400, 250) is stored as (384, 234).
    QCOMPARE(knobs.at(1).position, second - QPointF(16, 16));
    QCOMPARE(segments.size(), 3);
    const qint64 ua = qint64(f.a->GetUID());
    const qint64 ub = qint64(f.b->GetUID());
    // Two bend points give three segments in a chain, where the end of one is the start of the
    // next: A to -1, -1 to -2, -2 to B.
    const QList<QPair<qint64, qint64>> ends{{ua, -1}, {-1, -2}, {-2, ub}};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(qMakePair(segments.at(i).endA, segments.at(i).endB), ends.at(i));
    QCOMPARE(segments.at(1).params.width, 2);
    QCOMPARE(link->GetName(), QString());
    QVERIFY(link->IsOnScene(f.scene));
    // The line starts at (200, 200) itself, although the record of that bend point holds (184,
    // 184): the record keeps the marker's corner, the line runs through its centre.
    QCOMPARE(link->GetSegments().at(1)->line().p1(), first);
    QVERIFY(f.map.container->IsModified());
    // No piece of the drawing stays behind.
    for (QGraphicsItem* item : f.scene->items())
        QVERIFY(item->type() > QGraphicsItem::UserType);
}

void TestLinkDrawing::straightLink()
{
    DrawingFixture f;
    // Without stops the gesture is press, move and release. The single segment keeps the drawing
    // direction, with the pressed device as endA.
    f.Draw(f.Centre(f.a), {}, f.Centre(f.b));
    auto* link = static_cast<CLink*>(f.LinksOf(f.a).first());
    QList<KnobRecord> knobs;
    QList<SegmentRecord> segments;
    link->GetKnobRecords(&knobs);
    link->GetSegmentRecords(&segments);
    QVERIFY(knobs.isEmpty());
    QCOMPARE(segments.size(), 1);
    QCOMPARE(segments.first().endA, qint64(f.a->GetUID()));
    QCOMPARE(segments.first().endB, qint64(f.b->GetUID()));
}

void TestLinkDrawing::ctrlOverItemPlacesNothing_data()
{
    QTest::addColumn<QString>("over");
    QTest::newRow("picture") << "picture";
    QTest::newRow("item label") << "label";
    QTest::newRow("segment") << "segment";
}

void TestLinkDrawing::ctrlOverItemPlacesNothing()
{
    QFETCH(QString, over);
    DrawingFixture f;
    QPointF stop;
    // The targets belong to C and D, away from the two devices being linked. The segment row takes
    // the midpoint of the line between them.
    if (over == QLatin1String("picture"))
        stop = f.Centre(f.c);
    else if (over == QLatin1String("label"))
        stop = f.d->GetLabelItem()->sceneBoundingRect().center();
    else
        stop = static_cast<CLink*>(f.LinksOf(f.c).first())->GetSegments().first()->line().pointAt(0.5);
    // Counted before the press, because the press already adds the temporary line.
    const int itemsBefore = f.scene->items().size();
    SendMouse(f.scene, QEvent::GraphicsSceneMousePress, f.Centre(f.a));
    SendMouse(f.scene, QEvent::GraphicsSceneMouseMove, stop);
    PressCtrl(f.scene);
    // Only the temporary line is new.
    QCOMPARE(f.scene->items().size(), itemsBefore + 1);
    // A refused Ctrl does not end the drawing: released on B, it still becomes a link, just
    // without bend points.
    SendMouse(f.scene, QEvent::GraphicsSceneMouseMove, f.Centre(f.b));
    SendMouse(f.scene, QEvent::GraphicsSceneMouseRelease, f.Centre(f.b));
    QList<KnobRecord> knobs;
    static_cast<CLink*>(f.LinksOf(f.a).first())->GetKnobRecords(&knobs);
    QVERIFY(knobs.isEmpty());
}

void TestLinkDrawing::discardedDrawings_data()
{
    QTest::addColumn<QString>("release");
    QTest::newRow("empty space") << "empty";
    QTest::newRow("own picture") << "start";
    QTest::newRow("a segment") << "segment";
}

void TestLinkDrawing::discardedDrawings()
{
    QFETCH(QString, release);
    DrawingFixture f;
    const int itemsBefore = f.scene->items().size();
    // Well below the lower row of devices at y 400, so the release meets no item.
    QPointF to(300, 700);
    if (release == QLatin1String("start"))
        to = f.Centre(f.a);
    else if (release == QLatin1String("segment"))
        to = static_cast<CLink*>(f.LinksOf(f.c).first())->GetSegments().first()->line().pointAt(0.5);
    // A bend point is placed first, so discarding has to remove its marker and the finished piece
    // of line as well as the moving end.
    f.Draw(f.Centre(f.a), {QPointF(300, 150)}, to);
    QVERIFY(f.LinksOf(f.a).isEmpty());
    QCOMPARE(f.scene->GetMode(), int(ModeLinkArmed));
    QCOMPARE(f.scene->items().size(), itemsBefore);
    QVERIFY(!f.map.container->IsModified());
    // A press on empty space in link mode starts nothing.
    SendMouse(f.scene, QEvent::GraphicsSceneMousePress, QPointF(300, 700));
    QCOMPARE(f.scene->GetMode(), int(ModeLinkArmed));
    QCOMPARE(f.scene->items().size(), itemsBefore);
}

// Creates the application object before the slots run, which the scene and sendEvent rely on.
QTEST_MAIN(TestLinkDrawing)
#include "tst_linkdrawing.moc"
