#pragma once

#include <QRect>
#include <QtGlobal>

// Chassis coordinates come from definition files: sums of them are kept in a range that
// QRect and QPainter take without overflow, far beyond any picture.
namespace ViewCoordinates {

constexpr int Limit = 1 << 20;

inline int Clamp(qint64 value)
{
    return int(qBound(qint64(-Limit), value, qint64(Limit)));
}

inline int Add(int a, int b)
{
    return Clamp(qint64(a) + b);
}

inline QRect Rect(qint64 x, qint64 y, qint64 width, qint64 height)
{
    return QRect(Clamp(x), Clamp(y), Clamp(width), Clamp(height));
}

} // namespace ViewCoordinates
