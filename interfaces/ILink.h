#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QGraphicsScene;
struct KnobRecord;
struct SegmentRecord;

// A link between two map items. The outside configuration module calls it
// through the table, so the order of the operations is fixed.
class ILink
{
public:
    virtual QString GetName() const = 0;
    virtual int GetLabelSegmentIndex() const = 0;
    // *out cleared, then one record per bend point; nothing for null.
    virtual void GetKnobRecords(QList<KnobRecord> *out) const = 0;
    // *out cleared, then one record per segment; nothing for null.
    virtual void GetSegmentRecords(QList<SegmentRecord> *out) const = 0;
    // Touches only the segments and bend points not selected yet.
    virtual void SetSelected(bool value) = 0;
    virtual void UpdateLabelPosition() = 0;
    virtual void SelectLabelSegment() = 0;
    virtual void AddToScene(QGraphicsScene *scene) = 0;
    // Splits every selected segment at its midpoint.
    virtual void AddKnob() = 0;
    // Removes every selected bend point, joining its two segments.
    virtual void RemoveKnob() = 0;
    // False when a selected segment joins the two end items directly: the
    // caller then deletes the whole link.
    virtual bool RemoveSegment() = 0;
    virtual void GetEndUIDs(qint64 *endA, qint64 *endB) const = 0;
    virtual void SetName(const QString &name) = 0;

protected:
    // Links are always deleted as CLink.
    ~ILink() = default;
};
