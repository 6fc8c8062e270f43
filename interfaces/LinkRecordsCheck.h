#pragma once

#include "KnobRecord.h"
#include "SegmentRecord.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// The shape of a link given as records (a stored link coming back): one chain of
// segments from one end item through every bend point to the other, with sound
// pens, positions and a label segment. The items container builds only such links;
// a reader of stored links asks first, so that a link it would refuse stops the
// whole load instead of vanishing from it.
class LinkRecordsCheck
{
    Q_DECLARE_TR_FUNCTIONS(LinkRecordsCheck)
public:
    // Empty when the link can be built between the items endA and endB; otherwise
    // what is wrong with it.
    static QString Fault(quint64 endA, quint64 endB, int labelSegmentIndex, const QList<KnobRecord>& knobs,
                         const QList<SegmentRecord>& segments);
};
