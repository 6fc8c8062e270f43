#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The one palette every picture is drawn in. Palette pictures store exactly this table,
// entry 0 being the transparent one.
class PicturePalette
{
public:
    enum Colour
    {
        Clear,
        Ink,
        Charcoal,
        Slate,
        Steel,
        Silver,
        Mist,
        White,
        Navy,
        Blue,
        Sky,
        Ice,
        Teal,
        Green,
        Leaf,
        Forest,
        Amber,
        Orange,
        Red,
        Violet,
        Sand,
        Brown,
        Yellow,
        Water,
        Meadow,
        Asphalt,
        Count
    };

    static QColor Get(Colour colour);
    static QList<QRgb> Table();
    // The accent colours a device look may name ("blue", "teal", ...); false for any other.
    static bool Accent(const QString& name, Colour* colour);
};
