#pragma once

#include <QRect>

struct CViewPosition;

// A clickable place on the chassis, made by the layout.
struct CViewElement
{
    // Chassis coordinates; an element whose size follows the picture takes it at each refresh.
    QRect rect;
    // The numbers that applied when it was placed.
    int slot = 0;
    int port = 0;
    // The position it was made for: the definition shown there names the menus.
    CViewPosition* position = nullptr;
};
