#pragma once

#include <QPointF>

// Where the map benchmarks put their devices, for the program and its plain-Qt peer
// alike: a square grid, each device linked to its right neighbour (the last of a row to
// the one below) through a bend point half a spacing below the middle of the straight
// line.
class MapGrid
{
public:
    static constexpr double Spacing = 150.0;

    explicit MapGrid(int count);

    QPointF Position(int device) const;
    // The device that `device` is linked to; itself when it has none.
    int Neighbour(int device) const;
    // The bend point of the link between pictures at these positions.
    static QPointF Bend(const QPointF& a, const QPointF& b);
    // A row below the grid, for what stands beside the devices.
    QPointF BelowGrid() const;

private:
    int m_count;
    int m_columns;
};
