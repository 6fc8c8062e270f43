#pragma once

#include "ILink.h"

#include <QColor>

// The link operations that only the program itself calls (the link dialog):
// the label segment and the pen of the segments. Reading goes through
// ILink::GetSegmentRecords.
class IEditableLink : public ILink
{
public:
    // index must name one of the link's segments.
    virtual void SetLabelSegmentIndex(int index) = 0;
    // all: every segment; otherwise only the segments selected on the map.
    virtual void ApplyColor(const QColor& colour, bool all) = 0;
    virtual void ApplyWidth(int width, bool all) = 0;
    // A Qt::PenStyle value.
    virtual void ApplyStyle(int style, bool all) = 0;
    // 0.0 at end A to 1.0 at end B; reaches at least the label segment.
    virtual void ApplyLabelPosition(float position) = 0;

protected:
    ~IEditableLink() = default;
};
