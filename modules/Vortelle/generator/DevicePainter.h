#pragma once

#include "PictureRecipe.h"

class PaintKit;

// Draws a device picture (48 × 48) after its look: the device's form with lamps and ports
// on its front and its accent colour.
class DevicePainter
{
public:
    static void Draw(PaintKit* kit, const DeviceLook& look);
};
