#pragma once

#include "PictureRecipe.h"

#include <QImage>
#include <QString>

// Stores a drawn canvas as a PNG of the picture's kind: ARGB for alpha pictures, 8-bit
// indices into the shared palette for palette pictures, opaque RGB for colour pictures.
class PictureWriter
{
public:
    static bool Write(const QImage& canvas, PictureKind kind, const QString& path, QString* error);
    // Each pixel as the nearest palette entry; mostly transparent pixels become entry 0.
    static QImage ToPalette(const QImage& canvas);
};
