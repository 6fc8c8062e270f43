/*
 * Checks a map scene by sending it hand-built mouse and context-menu events, or by calling it
 * directly, and then reading its mode, selection, scroll bars and modified flag. Each test builds
 * its own MapFixture, so no map state passes from one data row to the next. SendMouse and
 * SendContextMenu deliver one event each, and Replay chains them into a gesture while keeping
 * track of the pointer. Menus, dialogs and history are observed through the fixture's host instead
 * of real windows.
 */
#include "CItem.h"
#include "CItemTreeModel.h"
#include "CKnob.h"
#include "CLink.h"
#include "CScene.h"
#include "CSceneMode.h"
#include "TestMapHost.h"
#include "TestPaths.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QScrollBar>
#include <QtTest>

namespace {

// Delivery is synchronous, so the scene has finished reacting when this returns and callers can
// check its state at once.
void SendMouse(QGraphicsScene* scene, QEvent::Type type, Qt::MouseButton button, QPointF scenePos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(button);
    // Qt reports the buttons still held after the event, so a release carries none while a press
    // or double click includes its own button.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setScenePos(scenePos);
    event.setButtonDownScenePos(button, scenePos);
    event.setScreenPos(scenePos.toPoint());
    event.setLastScenePos(scenePos);
    QCoreApplication::sendEvent(scene, &event);
}

void SendContextMenu(QGraphicsScene* scene, QPointF scenePos)
{
    QGraphicsSceneContextMenuEvent event(QEvent::GraphicsSceneContextMenu);
    event.setScenePos(scenePos);
    event.setScreenPos(scenePos.toPoint());
    event.setReason(QGraphicsSceneContextMenuEvent::Mouse);
    QCoreApplication::sendEvent(scene, &event);
}

// Replays steps such as "Lp" (left press), "Rm" (move while the right button
// is down), "Mr" (middle release), "C" (context menu) and "A0" (link mode).
void Replay(CScene* scene, const QStringList& steps, QPointF at)
{
    // The pointer position carries over between steps, so a release or menu after a move happens
    // where the move ended.
    QPointF pos = at;
    for (const QString& step : steps) {
        // The special steps are matched before the letter pairs: "C" has no second character to
        // index, and "A0" would otherwise be read as a middle-button release.
        if (step == QLatin1String("C")) {
            SendContextMenu(scene, pos);
            continue;
        }
        if (step == QLatin1String("A0")) {
            scene->SetMode(ModeLinkArmed);
            continue;
        }
        const Qt::MouseButton button = step[0] == QLatin1Char('L')   ? Qt::LeftButton
                                       : step[0] == QLatin1Char('R') ? Qt::RightButton
                                                                     : Qt::MiddleButton;
        const QChar what = step[1];
        if (what == QLatin1Char('p')) {
            SendMouse(scene, QEvent::GraphicsSceneMousePress, button, pos);
        } else if (what == QLatin1Char('m')) {
            // Each move shifts the pointer by a fixed offset: starting at (1000, 1000), "Lm"
            // arrives at (1030, 1020) and the following "Lr" releases there.
            pos += QPointF(30, 20);
            QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
            event.setButtons(button);
            event.setScenePos(pos);
            event.setScreenPos(pos.toPoint());
            QCoreApplication::sendEvent(scene, &event);
        } else {
            SendMouse(scene, QEvent::GraphicsSceneMouseRelease, button, pos);
        }
    }
}

} // namespace

// The map scene driven by synthetic scene events.
class TestScene : public QObject
{
    Q_OBJECT

private slots:
    void rubberBandOverLabelSelectsPicture();
    void modeTransitions_data();
    void modeTransitions();
    void panningBounds_data();
    void panningBounds();
    void doubleClicks();
    void pictureSelectionReachesTree();
    void background();
    void dragsMarkModified_data();
    void dragsMarkModified();
};

// A rubber band that touches only a device's label must select the picture the label belongs to,
// not the label. The other device is selected beforehand to show that a new band drops the old
// selection.
void TestScene::rubberBandOverLabelSelectsPicture()
{
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    CItem* device = map.Add(net, 1, QStringLiteral("Device"), QPointF(100, 100));
    CItem* other = map.Add(net, 1, QStringLiteral("Other"), QPointF(600, 100));
    auto* scene = static_cast<CScene*>(map.container->GetScene());
    other->GetPictureItem()->setSelected(true);
    const int itemCount = scene->items().size();

    const QRectF label = device->GetLabelItem()->sceneBoundingRect();
    // The band starts 60 units below the label, on empty space; a press on an item would not start
    // one.
    const QPointF start(label.center().x(), label.bottom() + 60);
    SendMouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, start);
    QCOMPARE(scene->GetMode(), int(ModeRubberBand));
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setButtons(Qt::LeftButton);
    // The start point shares the label's centre x, so the shift of 5 gives the band a width above
    // zero.
    move.setScenePos(label.center() + QPointF(5, 0));
    QCoreApplication::sendEvent(scene, &move);
    QVERIFY(device->GetPictureItem()->isSelected());
    QVERIFY(!device->GetLabelItem()->isSelected());
    QVERIFY(!other->GetPictureItem()->isSelected());
    SendMouse(scene, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, label.center());
    QCOMPARE(scene->GetMode(), int(ModeNormal));
    // An unchanged count shows that the finished band left no item of its own in the scene.
    QCOMPARE(scene->items().size(), itemCount);
}

void TestScene::modeTransitions_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("onItem");
    // The mode expected after the last step; rows that stop before the release catch the modes
    // that exist only while a button is down.
    QTest::addColumn<int>("mode");
    // The menus the host has been asked to show by the end of the row, in order.
    QTest::addColumn<QStringList>("menus");
    const QStringList none;
    const QStringList sceneMenu{QStringLiteral("sceneContextMenu")};
    QTest::newRow("left press on empty space") << QStringList{"Lp"} << false << int(ModeRubberBand) << none;
    QTest::newRow("rubber band done") << QStringList{"Lp", "Lm", "Lr"} << false << int(ModeNormal) << none;
    QTest::newRow("left press on item") << QStringList{"Lp"} << true << int(ModeNormal) << none;
    QTest::newRow("link mode: no rubber band") << QStringList{"A0", "Lp"} << false << int(ModeLinkArmed) << none;
    QTest::newRow("right press") << QStringList{"Rp"} << false << int(ModePanArmed) << none;
    QTest::newRow("right drag") << QStringList{"Rp", "Rm"} << false << int(ModePanning) << none;
    QTest::newRow("middle drag") << QStringList{"Mp", "Mm", "Mr"} << false << int(ModeNormal) << none;
    QTest::newRow("middle click") << QStringList{"Mp", "Mr"} << false << int(ModeNormal) << none;
    // Platforms send the menu event either with the press or after the release, so the click and
    // the drag each appear in both orders. A click must give exactly one menu and a drag none.
    QTest::newRow("right click, menu at press") << QStringList{"Rp", "C", "Rr"} << false << int(ModeNormal) << sceneMenu;
    QTest::newRow("right drag, menu at press") << QStringList{"Rp", "C", "Rm", "Rr"} << false << int(ModeNormal) << none;
    QTest::newRow("right click, menu after release") << QStringList{"Rp", "Rr", "C"} << false << int(ModeNormal) << sceneMenu;
    // The mode is already normal when this menu event arrives, so the scene has to remember that
    // the release ended a pan.
    QTest::newRow("right drag, menu after release") << QStringList{"Rp", "Rm", "Rr", "C"} << false << int(ModeNormal) << none;
    QTest::newRow("right click on item") << QStringList{"Rp", "C", "Rr"} << true << int(ModeNormal)
                                         << QStringList{QStringLiteral("apparatContextMenu")};
    // With no button press before it there is no click or pan to wait for, so the menu shows at
    // once.
    QTest::newRow("menu key, no pan") << QStringList{"C"} << false << int(ModeNormal) << sceneMenu;
    // clang-format on
}

void TestScene::modeTransitions()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, onItem);
    QFETCH(int, mode);
    QFETCH(QStringList, menus);
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    map.Add(net, 1, QStringLiteral("D"), QPointF(100, 100));
    auto* scene = static_cast<CScene*>(map.container->GetScene());
    // The large rectangle keeps (1000, 1000) inside the scene and well away from the device at
    // (100, 100), which the other start point, (120, 120), is meant to hit.
    scene->setSceneRect(0, 0, 3000, 3000);
    const int itemCount = scene->items().size();
    Replay(scene, steps, onItem ? QPointF(120, 120) : QPointF(1000, 1000));
    QCOMPARE(scene->GetMode(), mode);
    QCOMPARE(map.host.shownMenus, menus);
    // A row that ends with the band still open is exempt, because the count is only expected to
    // return to its old value once the band is gone.
    if (mode != ModeRubberBand)
        QCOMPARE(scene->items().size(), itemCount);
    // Override cursors belong to the application and outlive the scene, so any that a row stopped
    // in mid-gesture leaves behind would reach the next row. They stack, hence the loop.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TestScene::panningBounds_data()
{
    // start relative to the minimum (>= 0) or to the maximum (< 0), then dx.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("dx");
    QTest::addColumn<bool>("moves");
    QTest::newRow("inside") << 100 << 50 << true;
    QTest::newRow("back inside") << 100 << -50 << true;
    // Landing exactly on a limit counts as outside: minimum + 50 - 50 is the minimum itself, and
    // the bar stays at minimum + 50. A refused step is dropped whole, not shortened to fit.
    QTest::newRow("onto the minimum") << 50 << -50 << false;
    QTest::newRow("past the minimum") << 50 << -80 << false;
    QTest::newRow("onto the maximum") << -10 << 10 << false;
    QTest::newRow("past the maximum") << -10 << 40 << false;
}

void TestScene::panningBounds()
{
    QFETCH(int, start);
    QFETCH(int, dx);
    QFETCH(bool, moves);
    MapFixture map;
    auto* scene = static_cast<CScene*>(map.container->GetScene());
    scene->setSceneRect(0, 0, 5000, 5000);
    map.host.window.show();
    // The scroll ranges depend on the viewport's real size, so the window has to be laid out
    // before they are read.
    QVERIFY(QTest::qWaitForWindowExposed(&map.host.window));
    QScrollBar* bar = map.host.view->horizontalScrollBar();
    QScrollBar* vertical = map.host.view->verticalScrollBar();
    QVERIFY(bar->maximum() - bar->minimum() > 500);
    // A start of 100 becomes minimum + 100, and -10 becomes maximum - 10, so the rows need not
    // know the actual range.
    const int from = start >= 0 ? bar->minimum() + start : bar->maximum() + start;
    bar->setValue(from);
    vertical->setValue(vertical->minimum() + 100);
    scene->ScrollViewBy(dx, 10);
    QCOMPARE(bar->value(), moves ? from + dx : from);
    // The vertical bar moves from minimum + 100 by 10 in every row, so a refused horizontal step
    // must not hold back the vertical one.
    QCOMPARE(vertical->value(), vertical->minimum() + 110);
}

void TestScene::doubleClicks()
{
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    CItem* device = map.Add(net, 1, QStringLiteral("D"), QPointF(100, 100));
    CItem* inner = map.Add(net, 0, QStringLiteral("Inner"), QPointF(400, 100));
    QList<CItem*> edited;
    // Stands in for the item dialog: it notes which item was to be edited and returns false
    // without waiting for a user.
    map.host.itemDialog = [&edited](CItem* item) {
        edited.append(item);
        return false;
    };
    auto* scene = static_cast<CScene*>(map.container->GetScene());
    // Sends the full sequence Qt produces for a double click, in which the second press is
    // replaced by the double-click event.
    const auto doubleClick = [scene](QGraphicsItem* item) {
        const QPointF at = item->sceneBoundingRect().center();
        SendMouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, at);
        SendMouse(scene, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, at);
        SendMouse(scene, QEvent::GraphicsSceneMouseDoubleClick, Qt::LeftButton, at);
        SendMouse(scene, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, at);
    };
    doubleClick(device->GetPictureItem());
    QCOMPARE(edited, QList<CItem*>{device});
    doubleClick(inner->GetLabelItem());
    QCOMPARE(map.container->GetShownContainer(), inner);
    QCOMPARE(map.host.history.constLast(), inner->GetUID());
    // Still one entry: double-clicking the inner network entered it and opened no dialog.
    QCOMPARE(edited.size(), 1);
}

// Selection passes from label to picture to tree row, and clearing the picture must clear the row
// too.
void TestScene::pictureSelectionReachesTree()
{
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    CItem* device = map.Add(net, 1, QStringLiteral("D"), QPointF(100, 100));
    // A plain model index holds only while the model is unchanged, so it is taken after the last
    // item has been added.
    const QModelIndex row = map.container->GetItemTreeModel()->IndexOf(device);
    device->GetLabelItem()->setSelected(true);
    QVERIFY(device->GetPictureItem()->isSelected());
    QVERIFY(map.host.tree->selectionModel()->isSelected(row));
    device->GetPictureItem()->setSelected(false);
    QVERIFY(!map.host.tree->selectionModel()->isSelected(row));
}

void TestScene::background()
{
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    map.Add(net, 1, QStringLiteral("D"), QPointF(100, 100));
    auto* scene = static_cast<CScene*>(map.container->GetScene());
    // A file that cannot be loaded must leave the scene with no background item at all.
    scene->LoadBackground(TestPaths::Scratch() + QStringLiteral("/missing.png"));
    QVERIFY(!scene->GetBackgroundItem());

    const QString file = TestPaths::Scratch() + QStringLiteral("/map.png");
    QImage image(1500, 900, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(file));
    net->SetMapFile(file);
    map.container->ShowCurrentContainer();
    QGraphicsPixmapItem* background = scene->GetBackgroundItem();
    QVERIFY(background);
    QCOMPARE(background->zValue(), 0.0);
    // The expected rectangle is a union because labels or pictures may stick out beyond the 1500
    // by 900 image.
    QCOMPARE(scene->sceneRect(), scene->itemsBoundingRect().united(QRectF(0, 0, 1500, 900)));

    // A background under a picture is neither an overlap nor a menu target.
    scene->RemoveAllItems();
    // The background leaves the scene but is not destroyed: the scene keeps the same object, so
    // the pointer remains usable here.
    QVERIFY(!background->scene());
    QCOMPARE(scene->GetBackgroundItem(), background);
    QVERIFY(scene->items().isEmpty());
    map.container->ShowCurrentContainer();
    // This point lies on the image but far from the device at (100, 100), so only the background
    // is under it.
    SendContextMenu(scene, QPointF(1400, 800));
    QCOMPARE(map.host.shownMenus, QStringList{QStringLiteral("sceneContextMenu")});
}

QTEST_MAIN(TestScene)
void TestScene::dragsMarkModified_data()
{
    QTest::addColumn<bool>("onKnob");
    QTest::addColumn<QStringList>("steps");
    // Stands for two results at once: whether the target moved and whether the map counts as
    // modified.
    QTest::addColumn<bool>("modified");
    QTest::newRow("picture dragged") << false << QStringList{"Lp", "Lm", "Lr"} << true;
    QTest::newRow("picture clicked") << false << QStringList{"Lp", "Lr"} << false;
    QTest::newRow("bend point dragged") << true << QStringList{"Lp", "Lm", "Lr"} << true;
    QTest::newRow("bend point clicked") << true << QStringList{"Lp", "Lr"} << false;
}

void TestScene::dragsMarkModified()
{
    QFETCH(bool, onKnob);
    QFETCH(QStringList, steps);
    QFETCH(bool, modified);
    MapFixture map;
    CItem* net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
    CItem* a = map.Add(net, 1, QStringLiteral("A"), QPointF(0, 0));
    CItem* b = map.Add(net, 1, QStringLiteral("B"), QPointF(400, 200));
    SegmentRecord toKnob;
    // A segment end holds either an item's UID or the id of a knob record. The two segments meet
    // at -1, the id given to the knob below, which makes the path A, (300, 0), B.
    toKnob.endA = qint64(a->GetUID());
    toKnob.endB = -1;
    map.container->InitLinkParams(&toKnob.params);
    // Copying after InitLinkParams gives both segments the same parameters; only the ends differ.
    SegmentRecord fromKnob = toKnob;
    fromKnob.endA = -1;
    fromKnob.endB = qint64(b->GetUID());
    const QList<KnobRecord> knobs{KnobRecord{-1, QPointF(300, 0)}};
    const QList<SegmentRecord> segments{toKnob, fromKnob};
    map.container->CreateLinkFromRecords(a, b, QStringLiteral("L"), 0, &knobs, &segments);
    map.container->ShowCurrentContainer();
    QList<ILink*> links;
    a->GetLinks(&links);
    QCOMPARE(links.size(), 1);
    auto* scene = static_cast<CScene*>(map.container->GetScene());
    // Building the map may itself mark it modified, so the flag is cleared last and reflects the
    // replayed gesture alone.
    map.container->ClearModified();

    QGraphicsItem* target = a->GetPictureItem();
    if (onKnob)
        target = static_cast<CLink*>(links.first())->GetKnobs().first();
    const QPointF before = target->scenePos();
    Replay(scene, steps, target->sceneBoundingRect().center());
    QCOMPARE(target->scenePos() != before, modified);
    QCOMPARE(map.container->IsModified(), modified);
}

#include "tst_scene.moc"
