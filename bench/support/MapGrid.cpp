/*
 * Computes device positions and links from the index alone, row by row.
 */
#include "MapGrid.h"

#include <cmath>

MapGrid::MapGrid(int count)
    : m_count(count)
    , m_columns(int(std::ceil(std::sqrt(double(count)))))
{
}

QPointF MapGrid::Position(int device) const
{
    return QPointF((device % m_columns) * Spacing, (device / m_columns) * Spacing);
}

int MapGrid::Neighbour(int device) const
{
    // With 10 devices in 4 columns, 3 links down to 7, while 7 and 9 wrap round to 1 and 3.
    const bool rowEnd = device % m_columns == m_columns - 1 || device + 1 == m_count;
    return rowEnd ? (device + m_columns) % m_count : device + 1;
}

QPointF MapGrid::Bend(const QPointF& a, const QPointF& b)
{
    return (a + b) / 2.0 + QPointF(0.0, Spacing / 2.0);
}

QPointF MapGrid::BelowGrid() const
{
    // Ten devices fill rows 0 to 2, so this gives y = 450.
    return QPointF(0.0, (m_count / m_columns + 1) * Spacing);
}
