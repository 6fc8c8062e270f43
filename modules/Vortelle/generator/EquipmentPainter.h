#pragma once

#include <QSize>
#include <QString>

class PaintKit;

// Draws the generic pictures of network equipment and computers in plain palette colours:
// the drawing names what ("router", "cloud", "globe", ...). False for a drawing it does
// not know.
class EquipmentPainter
{
public:
    static bool Draw(PaintKit* kit, const QString& drawing);
};
