/*
 * Tests a link's records in stages and returns the text of the first fault met. Bend point ids are
 * gathered first, because the segment loop looks up negative ends among them. That loop notes
 * which segment leaves each bend point, and the closing walk follows those notes from one item to
 * the other.
 */
#include "LinkRecordsCheck.h"

#include <QHash>
#include <QSet>

#include <cmath>

QString LinkRecordsCheck::Fault(quint64 endA, quint64 endB, int labelSegmentIndex, const QList<KnobRecord>& knobs,
                                const QList<SegmentRecord>& segments)
{
    if (endA == endB)
        return tr("связь соединяет элемент с самим собой");
    const qsizetype count = segments.size();
    if (count == 0)
        return tr("у связи нет отрезков");
    if (labelSegmentIndex < 0 || labelSegmentIndex >= count)
        return tr("нет отрезка с номером %1").arg(labelSegmentIndex);
    QSet<qint64> knobIds;
    for (const KnobRecord& knob : knobs) {
        if (knob.id >= 0 || knobIds.contains(knob.id))
            return tr("неверный номер точки излома %1").arg(knob.id);
        if (!std::isfinite(knob.position.x()) || !std::isfinite(knob.position.y()))
            return tr("неверное положение точки излома %1").arg(knob.id);
        knobIds.insert(knob.id);
    }
    const auto knownEnd = [&](qint64 end) {
        // The sign is tested before the cast, since a negative id turned into quint64 would become
        // a huge UID.
        return end < 0 ? knobIds.contains(end) : quint64(end) == endA || quint64(end) == endB;
    };
    QHash<qint64, qsizetype> outgoing;
    QSet<qint64> incoming;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const SegmentRecord& segment = segments.at(i);
        const LinkParams& pen = segment.params;
        if (!knownEnd(segment.endA) || !knownEnd(segment.endB) || segment.endA == segment.endB)
            return tr("отрезок %1 соединяет неизвестные или совпадающие точки").arg(i);
        if (pen.width < 0 || pen.style < Qt::NoPen || pen.style > Qt::DashDotDotLine
            || !std::isfinite(pen.labelPosition))
            return tr("неверное перо отрезка %1").arg(i);
        if (segment.endA < 0) {
            if (outgoing.contains(segment.endA))
                return tr("из точки излома %1 выходят два отрезка").arg(segment.endA);
            outgoing.insert(segment.endA, i);
        } else if (first >= 0) {
            return tr("два отрезка начинаются у элемента");
        } else {
            first = i;
        }
        if (segment.endB < 0) {
            if (incoming.contains(segment.endB))
                return tr("в точку излома %1 входят два отрезка").arg(segment.endB);
            incoming.insert(segment.endB);
        } else if (last >= 0) {
            return tr("два отрезка кончаются у элемента");
        } else {
            last = i;
        }
    }
    // Each bend point is left and entered at most once, so equal sizes mean it has both, and the
    // lookup in the walk never falls back to index 0. The chain may run in either direction
    // between the two items.
    if (first < 0 || last < 0 || segments.at(first).endA == segments.at(last).endB || outgoing.size() != knobIds.size()
        || incoming.size() != knobIds.size())
        return tr("отрезки не ведут от одного конца связи к другому");
    qsizetype walked = 0;
    for (qsizetype i = first;; i = outgoing.value(segments.at(i).endB)) {
        if (++walked > count)
            return tr("отрезки связи образуют петлю");
        if (segments.at(i).endB >= 0)
            break;
    }
    // A detached ring passes the size checks: with 5 to -1, -1 to 7, -2 to -3 and -3 to -2, the
    // walk ends after 2 of 4 segments.
    return walked == count ? QString() : tr("отрезки связи образуют петлю");
}
