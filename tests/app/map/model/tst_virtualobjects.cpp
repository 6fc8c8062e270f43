/*
 * Checks the copies that stand on one map for linked items of another, and how they act on the
 * link, the selection and the remembered positions. The test slots build a TwoMaps fixture, which
 * leaves N1 shown, then switch maps through Show and move, select or inspect the picture that Copy
 * returns. TwoMapsCheckLink holds what must be true in either viewing direction, so it is called
 * with the roles of A and B exchanged. Positions go in and out through static functions of
 * CVirtualObject, keyed by the item's UID and, within each list, by the map's UID.
 */
#include "CItem.h"
#include "CLink.h"
#include "CScene.h"
#include "CVirtualObject.h"
#include "LinkSegment.h"
#include "TestMapHost.h"

#include <QtTest>

namespace {

// A in map N1 linked to B in map N2.
struct TwoMaps
{
    TwoMaps()
    {
        IItem* root = map.container->GetRootItem();
        n1 = map.Add(root, 0, QStringLiteral("N1"), QPointF(0, 0));
        n2 = map.Add(root, 0, QStringLiteral("N2"), QPointF(300, 0));
        a = map.Add(n1, 1, QStringLiteral("A"), QPointF(50, 60));
        b = map.Add(n2, 1, QStringLiteral("B"), QPointF(500, 300));
        map.container->CreateLink(a, b, QStringLiteral("uplink"), nullptr);
        QList<ILink*> links;
        a->GetLinks(&links);
        // A has just this one link, so the first entry is the one created above.
        link = static_cast<CLink*>(links.first());
        // N1 is shown only after the link exists, so a test starts with B's copy already on the
        // scene.
        Show(n1);
    }
    // The current map goes through ShowCurrentContainer, which redraws it; the late placeholder
    // test relies on this after linking a new item while N1 is shown.
    void Show(CItem* container)
    {
        if (map.container->GetShownContainer() == container)
            map.container->ShowCurrentContainer();
        else
            map.container->ShowContainer(container, false);
    }
    CScene* Scene() const { return static_cast<CScene*>(map.container->GetScene()); }
    MyGraphicsPixmapItem* Copy(CItem* item) const { return item->GetVirtualObject()->GetPicture(); }
    QList<SchemePosition> PositionsOf(CItem* item) const
    {
        // value() yields an empty list for an item without an entry, so callers can test the size
        // without a separate lookup.
        return CVirtualObject::GetAllPositions().value(item->GetUID());
    }

    MapFixture map;
    CItem* n1;
    CItem* n2;
    CItem* a;
    CItem* b;
    CLink* link;
};

} // namespace

// Placeholders of items of other maps: where they stand, what they show, the
// links that end at them and the positions they remember per map.
class TestVirtualObjects : public QObject
{
    Q_OBJECT

private slots:
    void placeholderOfFarItem();
    void placeholderFollowsOwner();
    void placeholderMadeLateShowsOwnerAsItIs();
    void draggedPlaceholderKeepsItsPlace();
    void positionsExchange();
    void deletingMapDropsItsPositions();
    void deletingSelectionSparesFarItem();
};

// The near item belongs to the shown map and the far one to the other. A failed QCOMPARE here
// leaves this function only; the calling test goes on, though it is marked as failed.
void TwoMapsCheckLink(TwoMaps& f, CItem* near, CItem* far)
{
    QCOMPARE(f.Copy(far)->scene(), f.Scene());
    QVERIFY(!f.Copy(near)->scene());
    QVERIFY(!far->GetPictureItem()->scene());
    QCOMPARE(near->GetPictureItem()->scene(), f.Scene());
    QVERIFY(f.link->IsOnScene(f.Scene()));
    const QLineF line = f.link->GetSegments().first()->line();
    // The link runs from A to B, so p1 stays A's end whichever map is shown. With N2 shown, near
    // is B: its end is p2, and the copy of A stands at p1.
    const QPointF nearEnd = near == f.a ? line.p1() : line.p2();
    const QPointF farEnd = near == f.a ? line.p2() : line.p1();
    QCOMPARE(farEnd, f.Copy(far)->sceneBoundingRect().center());
    QCOMPARE(nearEnd, near->GetPictureItem()->sceneBoundingRect().center());
    QCOMPARE(CVirtualObject::GetOwnersOnScene(f.Scene()), QList<IItem*>{far});
}

void TestVirtualObjects::placeholderOfFarItem()
{
    TwoMaps f;
    TwoMapsCheckLink(f, f.a, f.b);
    // A striped copy of B under B's name alone, first at B's own place.
    QCOMPARE(f.Copy(f.b)->pixmap().toImage(), f.b->ComposePicture(QBrush(), 0, true).toImage());
    QCOMPARE(f.b->GetVirtualObject()->GetLabel()->Text(), QStringLiteral("B"));
    QCOMPARE(f.Copy(f.b)->pos(), f.b->GetPictureItem()->pos());
    QCOMPARE(f.Copy(f.b)->zValue(), 10.0);
    QVERIFY(f.Copy(f.b)->IsVirtual());
    f.Show(f.n2);
    TwoMapsCheckLink(f, f.b, f.a);
}

void TestVirtualObjects::placeholderFollowsOwner()
{
    TwoMaps f;
    f.b->SetName(QStringLiteral("B2"));
    QCOMPARE(f.b->GetVirtualObject()->GetLabel()->Text(), QStringLiteral("B2"));
    QMap<int, EventPriorityProperties> priorities;
    priorities.insert(4, EventPriorityProperties{3, QColor(Qt::red), QColor()});
    f.map.kernel.SetPriorityProperties(priorities);
    f.b->ChangeActiveEvents(4, true);
    // The expected picture is composed anew after the event, so a copy that kept its earlier
    // picture would differ.
    QCOMPARE(f.Copy(f.b)->pixmap().toImage(), f.b->ComposePicture(QBrush(), 0, true).toImage());
}

void TestVirtualObjects::placeholderMadeLateShowsOwnerAsItIs()
{
    TwoMaps f;
    // C is renamed and has an event before any other map shows it.
    CItem* c = f.map.Add(f.n2, 1, QStringLiteral("C"), QPointF(100, 400));
    c->SetName(QStringLiteral("C2"));
    QMap<int, EventPriorityProperties> priorities;
    priorities.insert(4, EventPriorityProperties{3, QColor(Qt::red), QColor()});
    f.map.kernel.SetPriorityProperties(priorities);
    c->ChangeActiveEvents(4, true);
    f.map.container->CreateLink(f.a, c, QString(), nullptr);
    // N1 is current already; showing it again is what brings the copy of C onto the scene.
    f.Show(f.n1);
    QCOMPARE(f.Copy(c)->scene(), f.Scene());
    QCOMPARE(c->GetVirtualObject()->GetLabel()->Text(), QStringLiteral("C2"));
    const QImage copy = f.Copy(c)->pixmap().toImage();
    QCOMPARE(copy, c->ComposePicture(QBrush(), 0, true).toImage());
    // Comparing the two images alone would also pass if both lacked the event's colour, so one
    // pixel is checked against it.
    QCOMPARE(copy.pixelColor(1, 1), QColor(Qt::red));
}

void TestVirtualObjects::draggedPlaceholderKeepsItsPlace()
{
    TwoMaps f;
    const QPointF bOwn = f.b->GetPictureItem()->pos();
    const QPointF dragged(900, 700);
    f.Copy(f.b)->setPos(dragged);
    // The link follows the copy at once.
    QCOMPARE(f.link->GetSegments().first()->line().p2(), f.Copy(f.b)->sceneBoundingRect().center());
    // Going to N2 and back proves two things: B's own picture did not take over the dragged
    // position, and N1 remembers it.
    f.Show(f.n2);
    QCOMPARE(f.b->GetPictureItem()->pos(), bOwn);
    f.Show(f.n1);
    QCOMPARE(f.Copy(f.b)->pos(), dragged);
    QCOMPARE(f.link->GetSegments().first()->line().p2(), f.Copy(f.b)->sceneBoundingRect().center());
}

void TestVirtualObjects::positionsExchange()
{
    TwoMaps f;
    f.Copy(f.b)->setPos(QPointF(120, 130));
    // Read while N1 is still shown: the drag counts without leaving the map.
    const QList<SchemePosition> positions = f.PositionsOf(f.b);
    QCOMPARE(positions.size(), 1);
    QCOMPARE(positions.first().schemeUID, f.n1->GetUID());
    QCOMPARE(positions.first().position, QPointF(120, 130));

    QMap<quint64, QList<SchemePosition>> stored;
    // Of B's two positions only the one on N1 can survive, because no map has UID 987654. The
    // entry under 555555 belongs to no item and must vanish as a whole.
    stored[f.b->GetUID()] = {SchemePosition{f.n1->GetUID(), QPointF(10, 20)}, SchemePosition{987654, QPointF(1, 1)}};
    stored[555555] = {SchemePosition{f.n1->GetUID(), QPointF(5, 5)}};
    // N1 is left before the import, so showing it again must place the copy at the imported (10,
    // 20) and not at the earlier (120, 130).
    f.Show(f.n2);
    CVirtualObject::SetAllPositions(stored, &f.map.kernel);
    QCOMPARE(f.PositionsOf(f.b).size(), 1);
    QVERIFY(!CVirtualObject::GetAllPositions().contains(555555));
    f.Show(f.n1);
    QCOMPARE(f.Copy(f.b)->pos(), QPointF(10, 20));
}

void TestVirtualObjects::deletingMapDropsItsPositions()
{
    TwoMaps f;
    f.Copy(f.b)->setPos(QPointF(70, 80));
    f.Show(f.n2);
    // Both directions are now recorded: B's position on N1 and A's on N2. Deleting N1 must clear
    // the first as a deleted map and the second as a deleted item.
    f.Copy(f.a)->setPos(QPointF(30, 40));
    f.Show(f.n1);
    QCOMPARE(f.PositionsOf(f.a).size(), 1);
    QCOMPARE(f.PositionsOf(f.b).size(), 1);
    // The UID is taken before the removal, since the map's object is not to be used afterwards.
    const quint64 gone = f.n1->GetUID();
    f.map.container->RemoveItemRecursive(f.n1, false);
    const QMap<quint64, QList<SchemePosition>> all = CVirtualObject::GetAllPositions();
    for (const QList<SchemePosition>& list : all) {
        for (const SchemePosition& position : list)
            QVERIFY(position.schemeUID != gone);
    }
    // N1 was the only map B had a position on, so its whole entry goes instead of staying as an
    // empty list.
    QVERIFY(!all.contains(f.b->GetUID()));
    QList<ILink*> links;
    f.b->GetLinks(&links);
    QVERIFY(links.isEmpty());
}

void TestVirtualObjects::deletingSelectionSparesFarItem()
{
    TwoMaps f;
    const quint64 farUid = f.b->GetUID();
    f.Copy(f.b)->setSelected(true);
    f.link->GetSegments().first()->setSelected(true);
    // What the main window does before it deletes the selection.
    CVirtualObject::DeselectAll(f.Scene()->selectedItems());
    // Only the copy loses its selection; the link keeps its own, so DeleteSelected removes the
    // link and leaves B in its map.
    QVERIFY(!f.Copy(f.b)->isSelected());
    QVERIFY(f.link->GetSegments().first()->isSelected());
    f.map.container->DeleteSelected();
    QCOMPARE(f.map.container->GetItemByUID(farUid), f.b);
    QList<ILink*> links;
    f.b->GetLinks(&links);
    QVERIFY(links.isEmpty());
}

QTEST_MAIN(TestVirtualObjects)
#include "tst_virtualobjects.moc"
