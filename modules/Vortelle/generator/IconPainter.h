#pragma once

#include <QSize>
#include <QString>

class PaintKit;

// Draws the action icons and the other pictures with an alpha channel: the drawing names
// what ("arrow-back", "terminal", "ball", ...). False for a drawing it does not know.
class IconPainter
{
public:
    static bool Draw(PaintKit* kit, const QString& drawing, const QSize& size);
};
