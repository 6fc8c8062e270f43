/*
 * Keeps a link as two lists, segments and bend points, whose neighbour pointers form the chain;
 * list order may differ from chain order. The link registers with its end items when built and
 * leaves them when destroyed. Structural edits copy the selection, rewire the ends and neighbours,
 * move the label off any segment about to go, delete merged pieces, then add new pieces to the
 * scene, refresh the geometry and report the change. Throughout, m_labelSegmentIndex has to name
 * the segment that is the label's graphics parent.
 */
#include "CLink.h"

#include "CItem.h"
#include "CKnob.h"
#include "CScene.h"
#include "IEditState.h"
#include "IItem.h"
#include "LinkRecordsCheck.h"
#include "LinkSegment.h"

#include <QGraphicsScene>
#include <QHash>

#include <optional>

CLink::CLink(IEditState* editState, IItem* a, IItem* b, const LinkParams* params, const QString& name, QMenu* linkMenu,
             QMenu* knobMenu)
    : m_editState(editState)
    , m_endA(a)
    , m_endB(b)
    , m_name(name)
    , m_label(this, linkMenu)
    , m_linkMenu(linkMenu)
    , m_knobMenu(knobMenu)
{
    // Both items are used at once, so neither may be null.
    a->AddLink(this);
    b->AddLink(this);
    m_segments.append(new LinkSegment(a->GetPictureItem(), b->GetPictureItem(), this, params, linkMenu));
    m_label.setZValue(6.0);
    m_label.setFlag(QGraphicsItem::ItemIsSelectable);
    // As a child of the segment the label enters the scene together with it, which is why
    // AddToScene does not mention it.
    m_label.setParentItem(m_segments.first());
    m_label.SetText(m_name);
    UpdateAll();
}

CLink::CLink(IEditState* editState, IItem* a, IItem* b, const QString& name, int labelSegmentIndex,
             const QList<KnobRecord>& knobs, const QList<SegmentRecord>& segments, QMenu* linkMenu, QMenu* knobMenu)
    : m_editState(editState)
    , m_endA(a)
    , m_endB(b)
    , m_name(name)
    , m_labelSegmentIndex(labelSegmentIndex)
    , m_label(this, linkMenu)
    , m_linkMenu(linkMenu)
    , m_knobMenu(knobMenu)
{
    a->AddLink(this);
    b->AddLink(this);
    // Bend points are built before the segments, because the segments look up their ends here by
    // record id.
    QHash<qint64, CKnob*> byId;
    for (const KnobRecord& record : knobs) {
        CKnob* knob = NewKnob(record.position);
        m_knobs.append(knob);
        byId.insert(record.id, knob);
    }
    // A negative end names a bend point; other values are compared with the two item UIDs. With
    // items 7 and 9, end -2 gives the bend point recorded under -2, 9 gives the picture of b, and
    // 4 gives null.
    const auto resolve = [&](qint64 end) -> QGraphicsItem* {
        if (end < 0)
            return byId.value(end);
        if (quint64(end) == a->GetUID())
            return a->GetPictureItem();
        if (quint64(end) == b->GetUID())
            return b->GetPictureItem();
        return nullptr;
    };
    for (const SegmentRecord& record : segments) {
        auto* segment = new LinkSegment(resolve(record.endA), resolve(record.endB), this, &record.params, linkMenu);
        m_segments.append(segment);
        // Each bend point is told about the segments it joins: it is end A of its outgoing segment
        // and end B of its incoming one. Without this, moving it would leave the lines where they
        // were.
        if (CKnob* knob = segment->GetKnobA())
            knob->SetOutgoing(segment);
        if (CKnob* knob = segment->GetKnobB())
            knob->SetIncoming(segment);
        // The segment that touches an item decides that end of the link, wherever it stands in the
        // list.
        if (CItem* item = segment->GetItemA())
            m_endA = item;
        if (CItem* item = segment->GetItemB())
            m_endB = item;
    }
    // QList::at needs an index inside the list, so the label index has to be checked before
    // construction.
    m_label.setParentItem(m_segments.at(m_labelSegmentIndex));
    m_label.SetText(m_name);
    m_label.setZValue(6.0);
    m_label.setFlag(QGraphicsItem::ItemIsSelectable);
    UpdateAll();
}

CLink::~CLink()
{
    // The label belongs to the link, not to the segment that carries it. Every piece leaves
    // the scene before it is destroyed: a graphics item destroyed on a scene makes the scene's
    // index sweep all its leaves at its next change, which made deleting a large map quadratic.
    if (QGraphicsScene* scene = m_label.scene())
        scene->removeItem(&m_label);
    // Needed even when the link is on no scene: a graphics item deletes its children, and the
    // label is a member of this object, which a segment must not delete.
    m_label.setParentItem(nullptr);
    m_endA->RemoveLink(this);
    m_endB->RemoveLink(this);
    for (CKnob* knob : std::as_const(m_knobs))
        Dispose(knob);
    for (LinkSegment* segment : std::as_const(m_segments))
        Dispose(segment);
}

bool CLink::RecordsFit(IItem* a, IItem* b, int labelSegmentIndex, const QList<KnobRecord>& knobs,
                       const QList<SegmentRecord>& segments)
{
    // The null tests come first because both items are asked for their UIDs; an empty fault text
    // means that the records fit.
    return a && b && LinkRecordsCheck::Fault(a->GetUID(), b->GetUID(), labelSegmentIndex, knobs, segments).isEmpty();
}

QString CLink::GetName() const
{
    return m_name;
}

int CLink::GetLabelSegmentIndex() const
{
    return m_labelSegmentIndex;
}

void CLink::GetKnobRecords(QList<KnobRecord>* out) const
{
    if (!out)
        return;
    out->clear();
    // Ids are made from list positions, so those read from stored records are not kept: index 0
    // gives -1 and index 2 gives -3. GetSegmentRecords numbers the bend points the same way, so
    // the two lists match as long as the link is not edited between the calls.
    for (qsizetype i = 0; i < m_knobs.size(); ++i)
        out->append(KnobRecord{-(i + 1), m_knobs.at(i)->pos()});
}

void CLink::GetSegmentRecords(QList<SegmentRecord>* out) const
{
    if (!out)
        return;
    out->clear();
    // An item gives its UID and a bend point its negative id; 0 marks an end that has neither.
    const auto endValue = [this](CItem* item, CKnob* knob) -> qint64 {
        if (item)
            return qint64(item->GetUID());
        if (knob)
            return -(m_knobs.indexOf(knob) + 1);
        return 0;
    };
    for (const LinkSegment* segment : m_segments) {
        SegmentRecord record;
        record.endA = endValue(segment->GetItemA(), segment->GetKnobA());
        record.endB = endValue(segment->GetItemB(), segment->GetKnobB());
        segment->GetParams(&record.params);
        out->append(record);
    }
}

void CLink::SetSelected(bool value)
{
    for (LinkSegment* segment : std::as_const(m_segments)) {
        if (!segment->isSelected())
            segment->setSelected(value);
    }
    for (CKnob* knob : std::as_const(m_knobs)) {
        if (!knob->isSelected())
            knob->setSelected(value);
    }
}

void CLink::UpdateLabelPosition()
{
    // The label position is a fraction of the line: 0.25 on a line from (0, 0) to (100, 40)
    // centres the label at (25, 10).
    if (LinkSegment* segment = LabelSegment())
        CenterLabelAt(segment->line().pointAt(segment->GetLabelPosition()));
}

void CLink::SelectLabelSegment()
{
    if (QGraphicsScene* scene = m_label.scene()) {
        // The whole scene is deselected, pieces of other links included, before the label's
        // segment is selected.
        const QList<QGraphicsItem*> selected = scene->selectedItems();
        for (QGraphicsItem* item : selected)
            item->setSelected(false);
    }
    if (LinkSegment* segment = LabelSegment())
        segment->setSelected(true);
}

void CLink::AddToScene(QGraphicsScene* scene)
{
    if (!scene)
        return;
    for (LinkSegment* segment : std::as_const(m_segments)) {
        // Pieces already there are skipped, so the edits can call this after each step and only
        // new pieces are added.
        if (segment->scene() != scene)
            scene->addItem(segment);
    }
    for (CKnob* knob : std::as_const(m_knobs)) {
        if (knob->scene() != scene)
            scene->addItem(knob);
    }
}

template <typename Piece>
QList<Piece*> CLink::SelectedOf(const QList<Piece*>& pieces)
{
    QList<Piece*> selected;
    for (Piece* piece : pieces) {
        if (piece->isSelected())
            selected.append(piece);
    }
    return selected;
}

// Splits each selected segment at its midpoint. The old segment keeps its end A and now stops at
// the new bend point; a new segment with the same parameters runs from there to the former end B.
void CLink::AddKnob()
{
    CScene::NoteContentChanged();
    const QList<LinkSegment*> selected = SelectedOf(m_segments);
    for (LinkSegment* segment : selected) {
        segment->setSelected(false);
        CKnob* knob = NewKnob(segment->line().pointAt(0.5));
        m_knobs.append(knob);
        // Read before SetEndB replaces it.
        QGraphicsItem* farEnd = segment->GetEndB();
        segment->SetEndB(knob);
        knob->SetIncoming(segment);
        LinkParams params;
        segment->GetParams(&params);
        auto* added = new LinkSegment(knob, farEnd, this, &params, m_linkMenu);
        // Appending leaves the earlier indexes alone, so m_labelSegmentIndex stays right.
        // Splitting S0 in the list S0, S1 gives the list S0, S1, S2, while the chain runs S0, S2,
        // S1.
        m_segments.append(added);
        knob->SetOutgoing(added);
        // A bend point at the far end still has the old segment as its incoming one; unless it is
        // told of the new segment, dragging it would re-lay the wrong line.
        if (CKnob* next = added->GetKnobB())
            next->SetIncoming(added);
        else if (CItem* item = added->GetItemB())
            m_endB = item;
        // The label's scene stands for the link's scene. It is null while the link is on none, and
        // AddToScene then does nothing.
        AddToScene(m_label.scene());
        UpdateAll();
        Modified();
    }
}

// Joins the two segments at each selected bend point: the incoming one is stretched to the far end
// of the outgoing one and keeps its own parameters, and the outgoing one is deleted with the bend
// point.
void CLink::RemoveKnob()
{
    CScene::NoteContentChanged();
    const QList<CKnob*> selected = SelectedOf(m_knobs);
    for (CKnob* knob : selected) {
        knob->setSelected(false);
        LinkSegment* in = knob->GetIncoming();
        LinkSegment* out = knob->GetOutgoing();
        // A bend point without both neighbours cannot be bridged and stays in the link.
        if (!in || !out)
            continue;
        in->SetEndB(out->GetEndB());
        if (CKnob* next = in->GetKnobB())
            next->SetIncoming(in);
        else if (CItem* item = in->GetItemB())
            m_endB = item;
        LinkSegment* carrier = LabelSegment();
        // If the label rides on the segment that goes, it moves to the one before it in the list,
        // or to the incoming one when there is none before: from index 2 it goes to the segment at
        // index 1.
        if (carrier == out)
            carrier = m_labelSegmentIndex > 0 ? m_segments.at(m_labelSegmentIndex - 1) : in;
        // Has to happen before out is deleted, since a child label would be deleted along with it.
        MoveLabelTo(carrier);
        m_knobs.removeOne(knob);
        m_segments.removeOne(out);
        Dispose(knob);
        Dispose(out);
        // The removal may have shifted the list: with the label's segment at index 3 and the one
        // at index 1 removed, the index becomes 2.
        m_labelSegmentIndex = int(m_segments.indexOf(carrier));
        AddToScene(m_label.scene());
        UpdateAll();
        Modified();
    }
}

// Removes each selected segment with one of its bend points and stretches the neighbour across the
// gap. False means that a segment joining the two items directly was reached; removals made before
// it stand. With all three segments of a chain selected, two are removed, the third then joins the
// items, and the result is false.
bool CLink::RemoveSegment()
{
    CScene::NoteContentChanged();
    const QList<LinkSegment*> selected = SelectedOf(m_segments);
    for (LinkSegment* segment : selected) {
        const int index = int(m_segments.indexOf(segment));
        LinkSegment* carrier = LabelSegment();
        CKnob* knob = nullptr;
        // The bend point at end B is preferred; the segment after it takes over this segment's end
        // A.
        if ((knob = segment->GetKnobB())) {
            LinkSegment* next = knob->GetOutgoing();
            if (!next)
                continue;
            segment->setSelected(false);
            next->SetEndA(segment->GetEndA());
            if (CKnob* previous = next->GetKnobA())
                previous->SetOutgoing(next);
            else if (CItem* item = next->GetItemA())
                m_endA = item;
            if (carrier == segment)
                carrier = index + 1 < m_segments.size() ? m_segments.at(index + 1) : next;
        } else if ((knob = segment->GetKnobA())) {
            // End B is not a bend point here, so the segment before this one takes over that end.
            LinkSegment* previous = knob->GetIncoming();
            if (!previous)
                continue;
            segment->setSelected(false);
            previous->SetEndB(segment->GetEndB());
            if (CKnob* next = previous->GetKnobB())
                next->SetIncoming(previous);
            else if (CItem* item = previous->GetItemB())
                m_endB = item;
            // The label prefers its neighbour in the list, which need not be the neighbour in the
            // chain.
            if (carrier == segment)
                carrier = index > 0 ? m_segments.at(index - 1) : previous;
        } else {
            // A segment straight from one end item to the other: only the
            // whole link can go.
            return false;
        }
        MoveLabelTo(carrier);
        m_knobs.removeOne(knob);
        m_segments.removeOne(segment);
        Dispose(knob);
        Dispose(segment);
        m_labelSegmentIndex = int(m_segments.indexOf(carrier));
        AddToScene(m_label.scene());
        UpdateAll();
        Modified();
    }
    return true;
}

void CLink::GetEndUIDs(qint64* endA, qint64* endB) const
{
    if (endA)
        *endA = qint64(m_endA->GetUID());
    if (endB)
        *endB = qint64(m_endB->GetUID());
}

void CLink::SetName(const QString& name)
{
    m_name = name;
    m_label.SetText(m_name);
    if (LinkSegment* segment = LabelSegment())
        segment->UpdateGeometry();
}

void CLink::UpdateAll()
{
    for (LinkSegment* segment : std::as_const(m_segments))
        segment->UpdateGeometry();
    for (CKnob* knob : std::as_const(m_knobs))
        knob->update();
    // Comes last, because the label's place is computed from the lines just updated.
    UpdateLabelPosition();
}

void CLink::SetLabelSegmentIndex(int index)
{
    if (index < 0 || index >= m_segments.size())
        return;
    m_labelSegmentIndex = index;
    m_label.setParentItem(m_segments.at(index));
    UpdateLabelPosition();
}

bool CLink::IsOnScene(QGraphicsScene* scene) const
{
    if (!scene)
        return false;
    // One piece on the scene is enough, whether segment or bend point.
    for (const LinkSegment* segment : m_segments) {
        if (segment->scene() == scene)
            return true;
    }
    for (const CKnob* knob : m_knobs) {
        if (knob->scene() == scene)
            return true;
    }
    return false;
}

void CLink::CenterLabelAt(const QPointF& p)
{
    const QPointF at = m_label.scenePos();
    const QRectF rect = m_label.boundingRect();
    // Moves by the difference between scene positions, which fits the parent's coordinates while
    // the segment is neither rotated nor scaled. A label of 20 by 10 at (10, 10) centred on (50,
    // 40) moves by (30, 25) to (40, 35).
    m_label.moveBy(p.x() - at.x() - rect.width() / 2.0, p.y() - at.y() - rect.height() / 2.0);
}

IItem* CLink::GetEndItemA() const
{
    return m_endA;
}

IItem* CLink::GetEndItemB() const
{
    return m_endB;
}

int CLink::GetSegmentCount() const
{
    return int(m_segments.size());
}

const QList<LinkSegment*>& CLink::GetSegments() const
{
    return m_segments;
}

const QList<CKnob*>& CLink::GetKnobs() const
{
    return m_knobs;
}

MyGraphicsTextItem* CLink::GetLabel()
{
    return &m_label;
}

QColor CLink::GetLabelColor() const
{
    const std::optional<LinkParams> params = LabelSegmentParams();
    return params ? params->colour : QColor();
}

int CLink::GetLabelWidth() const
{
    const std::optional<LinkParams> params = LabelSegmentParams();
    return params ? params->width : 0;
}

int CLink::GetLabelStyle() const
{
    const std::optional<LinkParams> params = LabelSegmentParams();
    return params ? params->style : 1;
}

float CLink::GetLabelPosition() const
{
    const LinkSegment* segment = LabelSegment();
    return segment ? segment->GetLabelPosition() : 0.5f;
}

template <typename Apply>
void CLink::ApplyToSegments(bool all, Apply apply)
{
    for (LinkSegment* segment : std::as_const(m_segments)) {
        if (all || segment->isSelected())
            apply(segment);
    }
}

void CLink::ApplyColor(const QColor& colour, bool all)
{
    ApplyToSegments(all, [&colour](LinkSegment* segment) { segment->SetColor(colour); });
}

void CLink::ApplyWidth(int width, bool all)
{
    ApplyToSegments(all, [width](LinkSegment* segment) { segment->SetWidth(width); });
}

void CLink::ApplyStyle(int style, bool all)
{
    ApplyToSegments(all, [style](LinkSegment* segment) { segment->SetStyle(style); });
}

void CLink::ApplyLabelPosition(float position)
{
    if (LinkSegment* segment = LabelSegment())
        segment->SetLabelPosition(position);
}

LinkSegment* CLink::LabelSegment() const
{
    // A null result covers an index outside the list, and the callers here test for it.
    return m_labelSegmentIndex >= 0 && m_labelSegmentIndex < m_segments.size() ? m_segments.at(m_labelSegmentIndex)
                                                                               : nullptr;
}

std::optional<LinkParams> CLink::LabelSegmentParams() const
{
    const LinkSegment* segment = LabelSegment();
    if (!segment)
        return std::nullopt;
    LinkParams params;
    segment->GetParams(&params);
    return params;
}

CKnob* CLink::NewKnob(const QPointF& position)
{
    // The cast is unchecked, so end item A must be a CItem. It also has to be set already, as the
    // constructor from records calls this while building its bend points.
    return new CKnob(CKnob::Picture(static_cast<CItem*>(m_endA)->GetKernel()), this, m_editState, position, m_knobMenu);
}

void CLink::MoveLabelTo(LinkSegment* carrier)
{
    if (m_label.parentItem() != carrier)
        m_label.setParentItem(carrier);
}

void CLink::Dispose(QGraphicsItem* item)
{
    if (QGraphicsScene* scene = item->scene())
        scene->removeItem(item);
    delete item;
}

void CLink::Modified()
{
    if (m_editState)
        m_editState->SetModified();
}
