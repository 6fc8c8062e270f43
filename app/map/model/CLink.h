#pragma once

#include "IEditableLink.h"
#include "KnobRecord.h"
#include "LinkParams.h"
#include "MyGraphicsTextItem.h"
#include "SegmentRecord.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class CKnob;
class IEditState;
class IItem;
class LinkSegment;
class QGraphicsItem;
class QGraphicsScene;
class QMenu;

// A link between two map items: a chain of segments from the picture of end
// item A to that of end item B, joined at bend points, with a label that rides
// on one of the segments. Dies with whichever end item dies first.
class CLink : public IEditableLink
{
public:
    // One segment from a's picture to b's picture; params must not be null.
    CLink(IEditState* editState, IItem* a, IItem* b, const LinkParams* params, const QString& name, QMenu* linkMenu,
          QMenu* knobMenu);
    // From stored records that passed RecordsFit.
    CLink(IEditState* editState, IItem* a, IItem* b, const QString& name, int labelSegmentIndex,
          const QList<KnobRecord>& knobs, const QList<SegmentRecord>& segments, QMenu* linkMenu, QMenu* knobMenu);
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;
    virtual ~CLink();

    // Whether the records describe one chain of segments from a to b through
    // every bend point, with sound pens, positions and a label segment.
    static bool RecordsFit(IItem* a, IItem* b, int labelSegmentIndex, const QList<KnobRecord>& knobs,
                           const QList<SegmentRecord>& segments);

    QString GetName() const override;
    int GetLabelSegmentIndex() const override;
    void GetKnobRecords(QList<KnobRecord>* out) const override;
    void GetSegmentRecords(QList<SegmentRecord>* out) const override;
    void SetSelected(bool value) override;
    void UpdateLabelPosition() override;
    void SelectLabelSegment() override;
    void AddToScene(QGraphicsScene* scene) override;
    void AddKnob() override;
    void RemoveKnob() override;
    bool RemoveSegment() override;
    void GetEndUIDs(qint64* endA, qint64* endB) const override;
    void SetName(const QString& name) override;

    void UpdateAll();
    // Ignored outside the segment list.
    void SetLabelSegmentIndex(int index) override;
    bool IsOnScene(QGraphicsScene* scene) const;
    void CenterLabelAt(const QPointF& p);

    IItem* GetEndItemA() const;
    IItem* GetEndItemB() const;
    int GetSegmentCount() const;
    const QList<LinkSegment*>& GetSegments() const;
    const QList<CKnob*>& GetKnobs() const;
    MyGraphicsTextItem* GetLabel();

    // The label segment's pen and label place; fixed defaults without one.
    QColor GetLabelColor() const;
    int GetLabelWidth() const;
    int GetLabelStyle() const;
    float GetLabelPosition() const;
    // To every segment with all, else to the selected ones.
    void ApplyColor(const QColor& colour, bool all) override;
    void ApplyWidth(int width, bool all) override;
    void ApplyStyle(int style, bool all) override;
    // The label rides at this place of its own segment.
    void ApplyLabelPosition(float position) override;

private:
    LinkSegment* LabelSegment() const;
    std::optional<LinkParams> LabelSegmentParams() const;
    CKnob* NewKnob(const QPointF& position);
    // The label moves to carrier, then the index follows the list.
    void MoveLabelTo(LinkSegment* carrier);
    void Dispose(QGraphicsItem* item);
    void Modified();
    // Taken before any change, since the changes alter the lists.
    template <typename Piece>
    static QList<Piece*> SelectedOf(const QList<Piece*>& pieces);
    template <typename Apply>
    void ApplyToSegments(bool all, Apply apply);

    IEditState* m_editState;
    QList<LinkSegment*> m_segments;
    QList<CKnob*> m_knobs;
    IItem* m_endA;
    IItem* m_endB;
    QString m_name;
    int m_labelSegmentIndex = 0;
    MyGraphicsTextItem m_label;
    QMenu* m_linkMenu;
    QMenu* m_knobMenu;
};
