/*
 * Checks that a link between two map items stays one unbroken chain of segments and bend points
 * while it is built, edited, moved and deleted. The tests set up a fixture of their own, build a
 * link from records or directly through the container, change it, then read it back as records and
 * compare list order and ends. In records an item is named by its UID and a bend point by a
 * negative id. Edits work on the scene selection, so a test selects segments or bend points first
 * and calls the operation afterwards. The label index has to follow whenever segments disappear.
 */
#include "CItem.h"
#include "CKnob.h"
#include "CLink.h"
#include "CScene.h"
#include "LinkSegment.h"
#include "TestMapHost.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

namespace {

LinkParams Pen(QColor colour, int width, int style, float labelPosition = 0.5f)
{
    LinkParams params;
    params.colour = colour;
    params.width = width;
    params.style = style;
    params.labelPosition = labelPosition;
    return params;
}

// The ends are directed: endA is where the chain comes from, endB where it goes. Each takes an
// item's UID or the negative id of a bend point in the accompanying KnobRecord list.
SegmentRecord Segment(qint64 endA, qint64 endB, LinkParams params = LinkParams())
{
    SegmentRecord record;
    record.endA = endA;
    record.endB = endB;
    record.params = params;
    return record;
}

// Two devices on one shown map.
struct LinkFixture
{
    // The items lie apart both across and down, so a direct line between them is slanted and a
    // mistake in either coordinate shows. UIDs are kept as qint64 because that is the type of
    // record ends.
    LinkFixture()
    {
        net = map.Add(map.container->GetRootItem(), 0, QStringLiteral("N"));
        a = map.Add(net, 1, QStringLiteral("A"), QPointF(0, 0));
        b = map.Add(net, 1, QStringLiteral("B"), QPointF(400, 200));
        ua = qint64(a->GetUID());
        ub = qint64(b->GetUID());
    }
    // The link built from records, shown on the map; null when none was built.
    CLink* Build(const QList<KnobRecord>& knobs, const QList<SegmentRecord>& segments, int label = 0)
    {
        // The container's answer is not used here. Whether a link came into being is read from A's
        // own list, so refused records show up as null.
        map.container->CreateLinkFromRecords(a, b, QStringLiteral("L"), label, &knobs, &segments);
        map.container->ShowCurrentContainer();
        return Only();
    }
    CLink* Only() const
    {
        QList<ILink*> links;
        a->GetLinks(&links);
        // Two links on A give null just as none does. A test that joins A twice has to fetch its
        // links itself.
        return links.size() == 1 ? static_cast<CLink*>(links.first()) : nullptr;
    }
    QGraphicsScene* Scene() const { return static_cast<CScene*>(map.container->GetScene()); }

    MapFixture map;
    CItem* net;
    CItem* a;
    CItem* b;
    qint64 ua;
    qint64 ub;
};

// Whether the label rides on the segment its index names, with its text.
void CheckLabel(CLink* link)
{
    const int index = link->GetLabelSegmentIndex();
    // A failing QVERIFY leaves this helper but not the test that called it. The range check comes
    // first because at(index) below would assert on a bad index.
    QVERIFY(index >= 0 && index < link->GetSegmentCount());
    // The label is a child item of its segment, so index and parent must change together.
    QCOMPARE(link->GetLabel()->parentItem(), link->GetSegments().at(index));
    QCOMPARE(link->GetLabel()->Text(), link->GetName());
}

} // namespace

// Links: records in and out, bend points added and removed, segments removed,
// the label kept on a live segment, refused record sets, the drawing of a
// selected segment and links that follow what they join.
class TestLinks : public QObject
{
    Q_OBJECT

private slots:
    void recordsRoundTrip();
    void addKnobSplitsAtMidpoint();
    void addKnobOnTwoSegments();
    void removeOnlyKnob();
    void removeDirectSegment();
    void removeSegmentJoinsNeighbours_data();
    void removeSegmentJoinsNeighbours();
    void labelSurvivesRemovals_data();
    void labelSurvivesRemovals();
    void invalidRecordsRefused_data();
    void invalidRecordsRefused();
    void linkDiesWithEndItem();
    void deleteSelectedLinks();
    void selectedSegmentPaintsInsideBounds();
    void linksFollowMoves();
    void dialogAccessors();
};

// Bend point ids are labels for one set of records. Reading a link back numbers them anew by list
// position, the first as -1 and the second as -2, while segments keep their list order.
void TestLinks::recordsRoundTrip()
{
    LinkFixture f;
    const LinkParams red = Pen(Qt::red, 4, Qt::DashLine, 0.25f);
    // Ids as a stored file may carry them: not -1, -2 and not in chain order.
    CLink* link = f.Build({KnobRecord{-7, QPointF(100, 300)}, KnobRecord{-3, QPointF(50, 20)}},
                          {Segment(-3, -7, red), Segment(f.ua, -3), Segment(-7, f.ub)}, 2);
    QVERIFY(link);
    QList<KnobRecord> knobs;
    QList<SegmentRecord> segments;
    link->GetKnobRecords(&knobs);
    link->GetSegmentRecords(&segments);
    QCOMPARE(knobs.size(), 2);
    QCOMPARE(knobs.at(0).id, -1);
    QCOMPARE(knobs.at(0).position, QPointF(100, 300));
    QCOMPARE(knobs.at(1).id, -2);
    QCOMPARE(knobs.at(1).position, QPointF(50, 20));
    QCOMPARE(segments.size(), 3);
    // The chain is A, -3, -7, B. Bend point -7 is first in the list and comes back as -1, -3 is
    // second and comes back as -2, so the segment (-3, -7) reads (-2, -1).
    const QList<QPair<qint64, qint64>> ends{{-2, -1}, {f.ua, -2}, {-1, f.ub}};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(qMakePair(segments.at(i).endA, segments.at(i).endB), ends.at(i));
    QCOMPARE(segments.at(0).params.colour, QColor(Qt::red));
    QCOMPARE(segments.at(0).params.width, 4);
    QCOMPARE(segments.at(0).params.style, int(Qt::DashLine));
    QCOMPARE(segments.at(0).params.labelPosition, 0.25f);
    // The index counts in list order, not along the chain. Here both put the segment into B last.
    QCOMPARE(link->GetLabelSegmentIndex(), 2);
    QCOMPARE(link->GetName(), QStringLiteral("L"));
    qint64 endA = 0;
    qint64 endB = 0;
    link->GetEndUIDs(&endA, &endB);
    QCOMPARE(endA, f.ua);
    QCOMPARE(endB, f.ub);
    CheckLabel(link);

    // Written records build the same link again.
    f.map.container->DeleteLink(link);
    // The old link has to be gone before the second build, since Only() would give null for two
    // links on A.
    QVERIFY(!f.Only());
    CLink* again = f.Build(knobs, segments, 2);
    QVERIFY(again);
    QList<KnobRecord> knobs2;
    QList<SegmentRecord> segments2;
    again->GetKnobRecords(&knobs2);
    again->GetSegmentRecords(&segments2);
    QCOMPARE(knobs2.size(), knobs.size());
    for (int i = 0; i < knobs.size(); ++i)
        QCOMPARE(knobs2.at(i).position, knobs.at(i).position);
    for (int i = 0; i < segments.size(); ++i) {
        QCOMPARE(segments2.at(i).endA, segments.at(i).endA);
        QCOMPARE(segments2.at(i).endB, segments.at(i).endB);
    }
    // The bend points stand where the records put their top-left corners.
    QCOMPARE(again->GetKnobs().at(0)->scenePos(), QPointF(100, 300));
    // A null list must be tolerated; coming back without a crash is the whole check.
    again->GetKnobRecords(nullptr);
}

// Splitting keeps the existing segment on A's side and appends a new one on B's side, which copies
// the drawing parameters.
void TestLinks::addKnobSplitsAtMidpoint()
{
    LinkFixture f;
    const LinkParams pen = Pen(Qt::blue, 3, Qt::DotLine, 0.3f);
    f.map.container->CreateLink(f.a, f.b, QStringLiteral("L"), &pen);
    CLink* link = f.Only();
    // This test does without Build(), which shows the map, so it puts the link on the scene and
    // has its line computed before reading it.
    link->AddToScene(f.Scene());
    link->UpdateAll();
    // A copy taken before the split, because AddKnob shortens this segment and its old midpoint
    // could not be read afterwards.
    const QLineF before = link->GetSegments().first()->line();
    // Clears whatever building the map has set, so that IsModified() below speaks for the edit
    // alone.
    f.map.container->ClearModified();
    link->GetSegments().first()->setSelected(true);
    link->AddKnob();
    QCOMPARE(link->GetSegmentCount(), 2);
    QCOMPARE(link->GetKnobs().size(), 1);
    CKnob* knob = link->GetKnobs().first();
    // The bend point's pos, its top-left corner, goes on the midpoint, not its centre.
    QCOMPARE(knob->pos(), before.pointAt(0.5));
    QCOMPARE(knob->scene(), f.Scene());
    QVERIFY(!link->GetSegments().first()->isSelected());
    LinkParams copied;
    link->GetSegments().at(1)->GetParams(&copied);
    QCOMPARE(copied.colour, QColor(Qt::blue));
    QCOMPARE(copied.width, 3);
    QCOMPARE(copied.style, int(Qt::DotLine));
    QCOMPARE(copied.labelPosition, 0.3f);
    QList<SegmentRecord> segments;
    link->GetSegmentRecords(&segments);
    QCOMPARE(segments.at(0).endA, f.ua);
    QCOMPARE(segments.at(0).endB, -1);
    QCOMPARE(segments.at(1).endA, -1);
    QCOMPARE(segments.at(1).endB, f.ub);
    QVERIFY(f.map.container->IsModified());
    CheckLabel(link);
}

// Segment 0 (A, -1) is split by new bend point -2 into (A, -2) and an appended (-2, -1). Segment 1
// (-1, B) is split by -3 into (-1, -3) and an appended (-3, B).
void TestLinks::addKnobOnTwoSegments()
{
    LinkFixture f;
    CLink* link = f.Build({KnobRecord{-1, QPointF(300, 0)}}, {Segment(f.ua, -1), Segment(-1, f.ub)});
    for (LinkSegment* segment : link->GetSegments())
        segment->setSelected(true);
    link->AddKnob();
    // Two become four and no more: segments added during the call are not split in their turn.
    QCOMPARE(link->GetSegmentCount(), 4);
    QCOMPARE(link->GetKnobs().size(), 3);
    QList<SegmentRecord> segments;
    link->GetSegmentRecords(&segments);
    // New bend points and segments go to the ends of the lists.
    const QList<QPair<qint64, qint64>> ends{{f.ua, -2}, {-1, -3}, {-2, -1}, {-3, f.ub}};
    QCOMPARE(segments.size(), ends.size());
    for (int i = 0; i < ends.size(); ++i)
        QCOMPARE(qMakePair(segments.at(i).endA, segments.at(i).endB), ends.at(i));
    QList<KnobRecord> knobs;
    link->GetKnobRecords(&knobs);
    // Still one chain: it builds a link again.
    QVERIFY(CLink::RecordsFit(f.a, f.b, 0, knobs, segments));
}

// The segment leading into the bend point survives and takes over the far end of the one leading
// out. Its own green pen of width 5 stays.
void TestLinks::removeOnlyKnob()
{
    LinkFixture f;
    CLink* link = f.Build({KnobRecord{-1, QPointF(300, 0)}},
                          {Segment(f.ua, -1, Pen(Qt::green, 5, Qt::DashLine)), Segment(-1, f.ub)}, 1);
    f.map.container->ClearModified();
    link->GetKnobs().first()->setSelected(true);
    link->RemoveKnob();
    QCOMPARE(link->GetSegmentCount(), 1);
    QVERIFY(link->GetKnobs().isEmpty());
    QList<SegmentRecord> segments;
    link->GetSegmentRecords(&segments);
    QCOMPARE(segments.at(0).endA, f.ua);
    QCOMPARE(segments.at(0).endB, f.ub);
    QCOMPARE(segments.at(0).params.colour, QColor(Qt::green));
    QCOMPARE(segments.at(0).params.width, 5);
    // The label rode on segment 1, which is gone, so it moves to the segment that absorbed it.
    QCOMPARE(link->GetLabelSegmentIndex(), 0);
    CheckLabel(link);
    QVERIFY(f.map.container->IsModified());
    // The joined line must already reach B's centre, with no update call from the test.
    const QLineF line = link->GetSegments().first()->line();
    QCOMPARE(line.p2(), f.b->GetPictureItem()->sceneBoundingRect().center());
}

// RemoveSegment returns false when the selected segment joins the two items directly, as there is
// no bend point to close the gap. The link is left untouched and the caller has to delete it
// whole.
void TestLinks::removeDirectSegment()
{
    LinkFixture f;
    CLink* link = f.Build({}, {Segment(f.ua, f.ub)});
    link->GetSegments().first()->setSelected(true);
    QVERIFY(!link->RemoveSegment());
    QCOMPARE(link->GetSegmentCount(), 1);
    link->GetSegments().first()->setSelected(false);
    // With nothing selected there is nothing to refuse, so the result is true.
    QVERIFY(link->RemoveSegment());
    // The main window then deletes the whole link.
    link->GetSegments().first()->setSelected(true);
    f.map.container->DeleteSelectedLinks();
    QVERIFY(!f.Only());
    QList<ILink*> links;
    // A link is listed by both of its items, so B is asked as well as A.
    f.b->GetLinks(&links);
    QVERIFY(links.isEmpty());
}

// The three rows expect the same chain. Whichever segment goes, one bend point goes with it, and
// the one left is numbered -1 because it is now first in its list.
void TestLinks::removeSegmentJoinsNeighbours_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<QList<qint64>>("chain");
    // Chain A -> -1 -> -2 -> B, listed in that order; the chain left is given
    // as the ends of the remaining records in list order, items as 0 (A) and 1 (B).
    QTest::newRow("first segment") << 0 << QList<qint64>{0, -1, -1, 1};
    QTest::newRow("middle segment") << 1 << QList<qint64>{0, -1, -1, 1};
    QTest::newRow("last segment") << 2 << QList<qint64>{0, -1, -1, 1};
}

void TestLinks::removeSegmentJoinsNeighbours()
{
    QFETCH(int, removed);
    QFETCH(QList<qint64>, chain);
    LinkFixture f;
    CLink* link = f.Build({KnobRecord{-1, QPointF(200, 0)}, KnobRecord{-2, QPointF(300, 100)}},
                          {Segment(f.ua, -1), Segment(-1, -2), Segment(-2, f.ub)});
    link->GetSegments().at(removed)->setSelected(true);
    QVERIFY(link->RemoveSegment());
    QCOMPARE(link->GetSegmentCount(), 2);
    QCOMPARE(link->GetKnobs().size(), 1);
    QList<KnobRecord> knobs;
    QList<SegmentRecord> segments;
    link->GetKnobRecords(&knobs);
    link->GetSegmentRecords(&segments);
    // The rows are made before the fixture exists and cannot know the UIDs, hence 0 and 1. Bend
    // point ids are negative and pass through without clashing.
    const auto asItem = [&](qint64 end) { return end == f.ua ? 0 : end == f.ub ? 1 : end; };
    QList<qint64> ends;
    for (const SegmentRecord& segment : segments)
        ends << asItem(segment.endA) << asItem(segment.endB);
    QCOMPARE(ends, chain);
    // The records left must be good enough to build a link from, which rules out loose ends and
    // unused bend points.
    QVERIFY(CLink::RecordsFit(f.a, f.b, 0, knobs, segments));
    CheckLabel(link);
}

// Removing bend point 0 merges segment 1 into segment 0: a label on 1 drops to 0, and one on 2
// drops to 1 because the list got shorter. A label in front of the removed place keeps its index.
void TestLinks::labelSurvivesRemovals_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("labelBefore");
    QTest::addColumn<int>("labelAfter");
    // Chain A -> -1 -> -2 -> B: segments 0 (A,-1), 1 (-1,-2), 2 (-2,B).
    QTest::newRow("knob, label on its outgoing") << "knob" << 0 << 1 << 0;
    QTest::newRow("knob, label after") << "knob" << 0 << 2 << 1;
    QTest::newRow("knob, label before") << "knob" << 1 << 0 << 0;
    QTest::newRow("segment towards knob, label on it") << "segment" << 0 << 0 << 0;
    QTest::newRow("segment, label after") << "segment" << 1 << 2 << 1;
    QTest::newRow("last segment, label on it") << "segment" << 2 << 2 << 1;
}

void TestLinks::labelSurvivesRemovals()
{
    QFETCH(QString, operation);
    QFETCH(int, target);
    QFETCH(int, labelBefore);
    QFETCH(int, labelAfter);
    LinkFixture f;
    CLink* link = f.Build({KnobRecord{-1, QPointF(200, 0)}, KnobRecord{-2, QPointF(300, 100)}},
                          {Segment(f.ua, -1), Segment(-1, -2), Segment(-2, f.ub)}, labelBefore);
    if (operation == QLatin1String("knob")) {
        link->GetKnobs().at(target)->setSelected(true);
        link->RemoveKnob();
    } else {
        link->GetSegments().at(target)->setSelected(true);
        QVERIFY(link->RemoveSegment());
    }
    QCOMPARE(link->GetLabelSegmentIndex(), labelAfter);
    CheckLabel(link);
    // Qt destroys child items along with their parent, so the label has to be moved to a surviving
    // segment before its old one is deleted.
    QCOMPARE(link->GetLabel()->scene(), f.Scene());
    // The label is placed on its segment again.
    LinkSegment* carrier = link->GetSegments().at(labelAfter);
    // The line is in the segment's coordinates and the label's centre in the scene's. They can be
    // compared because segments stay at the scene's origin.
    const QPointF centre = link->GetLabel()->sceneBoundingRect().center();
    const QPointF expected = carrier->line().pointAt(carrier->GetLabelPosition());
    QVERIFY(qAbs(centre.x() - expected.x()) < 0.01 && qAbs(centre.y() - expected.y()) < 0.01);
}

// Each row is a record set that must not give a link; together they spell out what RecordsFit and
// the container demand.
void TestLinks::invalidRecordsRefused_data()
{
    // clang-format off
    QTest::addColumn<QList<KnobRecord>>("knobs");
    QTest::addColumn<QList<qint64>>("ends");
    QTest::addColumn<int>("label");
    // Ends: pairs of (end A, end B); 1000 stands for A's UID, 2000 for B's.
    const KnobRecord k1{-1, QPointF(10, 10)};
    const KnobRecord k2{-2, QPointF(20, 20)};
    QTest::newRow("no segment") << QList<KnobRecord>{} << QList<qint64>{} << 0;
    // One segment leaves 0 as the only valid index.
    QTest::newRow("label index too high") << QList<KnobRecord>{} << QList<qint64>{1000, 2000} << 1;
    QTest::newRow("label index negative") << QList<KnobRecord>{} << QList<qint64>{1000, 2000} << -1;
    QTest::newRow("unknown item") << QList<KnobRecord>{} << QList<qint64>{1000, 77} << 0;
    QTest::newRow("end zero") << QList<KnobRecord>{} << QList<qint64>{0, 2000} << 0;
    QTest::newRow("unknown bend point") << QList<KnobRecord>{} << QList<qint64>{1000, -1, -1, 2000} << 0;
    QTest::newRow("unused bend point") << QList<KnobRecord>{k1} << QList<qint64>{1000, 2000} << 0;
    QTest::newRow("bend point without way on") << QList<KnobRecord>{k1} << QList<qint64>{1000, -1} << 0;
    // The chain is unbroken but comes back to A and never reaches B.
    QTest::newRow("item to itself") << QList<KnobRecord>{k1} << QList<qint64>{1000, -1, -1, 1000} << 0;
    // Both A and B lead into -1, so the chain has no single start.
    QTest::newRow("two starts") << QList<KnobRecord>{k1} << QList<qint64>{1000, -1, 2000, -1, -1, 1000} << 0;
    // A to B is complete in itself, while -1 and -2 form a ring that cannot be reached from A.
    // Checking that each bend point has a way in and a way out would not catch this; the chain has
    // to be walked.
    QTest::newRow("loop aside") << QList<KnobRecord>{k1, k2} << QList<qint64>{1000, 2000, -1, -2, -2, -1} << 0;
    QTest::newRow("duplicate bend point id") << QList<KnobRecord>{k1, k1} << QList<qint64>{1000, -1, -1, 2000} << 0;
    QTest::newRow("positive bend point id") << QList<KnobRecord>{KnobRecord{5, QPointF()}}
                                            << QList<qint64>{1000, 2000} << 0;
    // Ids and chain are fine here; the NaN coordinate alone is the reason to refuse.
    QTest::newRow("bend point at no place") << QList<KnobRecord>{KnobRecord{-1, QPointF(qQNaN(), 0)}}
                                            << QList<qint64>{1000, -1, -1, 2000} << 0;
    // clang-format on
}

// A refusal must leave no trace: no link on either item and no stray graphics items on the scene.
void TestLinks::invalidRecordsRefused()
{
    QFETCH(QList<KnobRecord>, knobs);
    QFETCH(QList<qint64>, ends);
    QFETCH(int, label);
    LinkFixture f;
    QList<SegmentRecord> segments;
    const auto real = [&](qint64 end) { return end == 1000 ? f.ua : end == 2000 ? f.ub : end; };
    // Takes the ends two at a time; an empty list gives no segments, which is the first row's
    // case.
    for (int i = 0; i + 1 < ends.size(); i += 2)
        segments.append(Segment(real(ends.at(i)), real(ends.at(i + 1))));
    const int itemsBefore = f.Scene()->items().size();
    QVERIFY(!f.Build(knobs, segments, label));
    QList<ILink*> links;
    f.b->GetLinks(&links);
    QVERIFY(links.isEmpty());
    QCOMPARE(f.Scene()->items().size(), itemsBefore);
}

void TestLinks::linkDiesWithEndItem()
{
    LinkFixture f;
    CLink* link = f.Build({KnobRecord{-1, QPointF(300, 0)}}, {Segment(f.ua, -1), Segment(-1, f.ub)});
    QVERIFY(link);
    const int itemsBefore = f.Scene()->items().size();
    // From here on the test leaves f.a and link alone and asks B, the end that is still there.
    f.map.container->RemoveItemRecursive(f.a, true);
    QList<ILink*> links;
    f.b->GetLinks(&links);
    QVERIFY(links.isEmpty());
    // Picture, label, two segments, the link label and one bend point are gone.
    QCOMPARE(f.Scene()->items().size(), itemsBefore - 6);
}

// A link counts as selected through a bend point or through a segment, so one of each is used. B's
// picture is selected too, to show that deleting links leaves items and their selection alone.
void TestLinks::deleteSelectedLinks()
{
    LinkFixture f;
    CItem* c = f.map.Add(f.net, 1, QStringLiteral("C"), QPointF(0, 400));
    CLink* first = f.Build({KnobRecord{-1, QPointF(300, 0)}}, {Segment(f.ua, -1), Segment(-1, f.ub)});
    // This link runs from B to C, so A still has one link and Build() above could find it. A null
    // pen is accepted.
    f.map.container->CreateLink(f.b, c, QString(), nullptr);
    QList<ILink*> links;
    c->GetLinks(&links);
    auto* second = static_cast<CLink*>(links.first());
    QVERIFY(second->IsOnScene(f.Scene()));
    first->GetKnobs().first()->setSelected(true);
    second->GetSegments().first()->setSelected(true);
    f.b->GetPictureItem()->setSelected(true);
    QList<ILink*> selected;
    f.map.container->GetSelectedLinks(&selected);
    QCOMPARE(selected.size(), 2);
    QVERIFY(selected.contains(first) && selected.contains(second));
    f.map.container->DeleteSelectedLinks();
    // The list still holds the second link from the query above, so the check also relies on
    // GetLinks replacing the old contents.
    f.b->GetLinks(&links);
    QVERIFY(links.isEmpty());
    QVERIFY(f.b->GetPictureItem()->isSelected());
    f.map.container->GetSelectedLinks(&selected);
    QVERIFY(selected.isEmpty());
}

// Qt repaints only the area boundingRect() reports, so paint outside it would leave trails when a
// selected segment moves. Several widths are tried, as the margin needed grows with the pen.
void TestLinks::selectedSegmentPaintsInsideBounds()
{
    LinkFixture f;
    for (int width : {1, 2, 9}) {
        const LinkParams pen = Pen(Qt::black, width, Qt::SolidLine);
        f.map.container->CreateLink(f.a, f.b, QString(), &pen);
        CLink* link = f.Only();
        link->AddToScene(f.Scene());
        link->UpdateAll();
        LinkSegment* segment = link->GetSegments().first();
        segment->setSelected(true);
        // Read after selecting, because the bounds have to cover the selection marks as well.
        const QRectF bounds = segment->boundingRect();
        // Everything painted lands inside the bounds (a margin of 20 around them shows spills).
        QImage image(bounds.adjusted(-20, -20, 20, 20).size().toSize(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; starting from transparent makes a non-zero alpha
        // mean painted.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // paint() is called directly and draws in item coordinates. The shift puts the top-left
        // corner of the bounds at pixel (20, 20), leaving the margin free on each side.
        painter.translate(-bounds.topLeft() + QPointF(20, 20));
        QStyleOptionGraphicsItem option;
        option.state = QStyle::State_Selected;
        option.exposedRect = bounds;
        segment->paint(&painter, &option, nullptr);
        painter.end();
        // toAlignedRect rounds outwards, so a pixel the bounds cover only in part still counts as
        // inside.
        const QRect inside = bounds.translated(-bounds.topLeft() + QPointF(20, 20)).toAlignedRect();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                ++painted;
                QVERIFY2(inside.contains(x, y),
                         qPrintable(QStringLiteral("width %1: (%2, %3) outside").arg(width).arg(x).arg(y)));
            }
        }
        // Without this a segment that draws nothing would pass.
        QVERIFY(painted > 0);
        // Only() needs A to have a single link, so this one goes before the next width.
        f.map.container->DeleteLink(link);
    }
}

// Moving the graphics items is enough to redraw the link; the test makes no update call.
void TestLinks::linksFollowMoves()
{
    LinkFixture f;
    CLink* link = f.Build({KnobRecord{-1, QPointF(300, 0)}}, {Segment(f.ua, -1), Segment(-1, f.ub)});
    QGraphicsPixmapItem* picture = f.a->GetPictureItem();
    picture->setPos(picture->pos() + QPointF(37, 53));
    QCOMPARE(link->GetSegments().at(0)->line().p1(), picture->sceneBoundingRect().center());
    CKnob* knob = link->GetKnobs().first();
    knob->setPos(knob->pos() + QPointF(-20, 90));
    // The bend point ends one segment and starts the next, so both lines must follow it. Lines
    // meet at its centre, although records store its top-left corner.
    QCOMPARE(link->GetSegments().at(0)->line().p2(), knob->sceneBoundingRect().center());
    QCOMPARE(link->GetSegments().at(1)->line().p1(), knob->sceneBoundingRect().center());
}

// The getters answer for the segment that carries the label, here segment 0, whatever is selected.
void TestLinks::dialogAccessors()
{
    LinkFixture f;
    CLink* link = f.Build({KnobRecord{-1, QPointF(300, 0)}},
                          {Segment(f.ua, -1, Pen(Qt::red, 3, Qt::DotLine, 0.4f)), Segment(-1, f.ub)});
    QCOMPARE(link->GetLabelColor(), QColor(Qt::red));
    QCOMPARE(link->GetLabelWidth(), 3);
    QCOMPARE(link->GetLabelStyle(), int(Qt::DotLine));
    QCOMPARE(link->GetLabelPosition(), 0.4f);
    link->GetSegments().at(1)->setSelected(true);
    // With false the width goes to the selected segment 1 only, so the label's segment still
    // reports 3.
    link->ApplyWidth(7, false);
    QCOMPARE(link->GetLabelWidth(), 3);
    QCOMPARE(link->GetSegments().at(1)->pen().width(), 7);
    // With true the colour reaches both segments, selected or not.
    link->ApplyColor(Qt::blue, true);
    QCOMPARE(link->GetSegments().at(0)->pen().color(), QColor(Qt::blue));
    QCOMPARE(link->GetSegments().at(1)->pen().color(), QColor(Qt::blue));
    link->ApplyLabelPosition(0.6f);
    QCOMPARE(link->GetLabelPosition(), 0.6f);
    link->SetLabelSegmentIndex(1);
    CheckLabel(link);
    // Index 5 is out of range for two segments and is ignored, leaving the label on segment 1.
    link->SetLabelSegmentIndex(5);
    QCOMPARE(link->GetLabelSegmentIndex(), 1);
    // The label's text has to change with the name, which CheckLabel compares.
    link->SetName(QStringLiteral("uplink"));
    CheckLabel(link);
}

// Qt Test runs a slot ending in _data first and then its namesake once per row, so each row gets a
// fresh fixture.
QTEST_MAIN(TestLinks)
#include "tst_links.moc"
