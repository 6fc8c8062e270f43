#pragma once

#include "PictureRecipe.h"

#include <QImage>
#include <QString>

// Draws one picture onto a canvas of its size: transparent for alpha and palette pictures
// (palette pictures without smoothing, in plain palette colours), opaque for colour ones.
class PictureDrawer
{
public:
    // False with a message when the drawing is unknown.
    static bool Draw(const PictureRecipe& recipe, QImage* canvas, QString* error);
};
