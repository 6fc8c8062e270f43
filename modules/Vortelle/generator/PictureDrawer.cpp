/*
 * Prepares a canvas to suit the picture's kind and hands it, wrapped in a PaintKit, to one
 * painter. The drawing names "device" and "street-map" are matched first; for other names the kind
 * decides between EquipmentPainter and IconPainter.
 */
#include "PictureDrawer.h"

#include "DevicePainter.h"
#include "EquipmentPainter.h"
#include "IconPainter.h"
#include "PaintKit.h"
#include "StreetMapPainter.h"

#include <QPainter>

bool PictureDrawer::Draw(const PictureRecipe& recipe, QImage* canvas, QString* error)
{
    const bool colour = recipe.kind == PictureKind::Colour;
    const bool flat = recipe.kind == PictureKind::Palette;
    *canvas = QImage(recipe.size, colour ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be filled before anything is painted.
    canvas->fill(colour ? Qt::white : Qt::transparent);

    QPainter painter(canvas);
    // Smoothing would blend neighbouring colours into shades outside the palette.
    painter.setRenderHint(QPainter::Antialiasing, !flat);
    PaintKit kit(&painter, flat);
    bool known = true;
    if (recipe.drawing == QLatin1String("device"))
        DevicePainter::Draw(&kit, recipe.look);
    else if (recipe.drawing == QLatin1String("street-map"))
        StreetMapPainter::Draw(&kit, recipe.size);
    else if (flat)
        known = EquipmentPainter::Draw(&kit, recipe.drawing);
    else
        known = IconPainter::Draw(&kit, recipe.drawing, recipe.size);
    if (!known)
        *error = QStringLiteral("%1: no drawing \"%2\"").arg(recipe.name, recipe.drawing);
    return known;
}
