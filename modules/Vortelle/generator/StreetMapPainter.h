#pragma once

#include <QSize>

class PaintKit;

// Draws a made-up town plan: blocks of houses between streets, a main road, a river with
// bridges, a park and a railway. The same picture on every run.
class StreetMapPainter
{
public:
    static void Draw(PaintKit* kit, const QSize& size);
};
