#pragma once

#include <QRect>
#include <Qt>

class CDef;
struct Popup;

// A HOTSPOT or a MOUSE binding: a command run by a double click of the button inside the
// rectangle. Unplaced mouse commands have an empty rectangle; the copies placed at each
// repaint share the original's command, which the original's owner (the document) deletes.
struct CViewHotSpot
{
    Qt::MouseButton button = Qt::LeftButton;
    QRect rect;
    Popup* command = nullptr;
    // The definition in whose block the HOTSPOT or MOUSE stands.
    CDef* owner = nullptr;
};
