#include "PictureDrawer.h"

#include "DevicePainter.h"
#include "EquipmentPainter.h"
#include "IconPainter.h"
#include "PaintKit.h"
#include "StreetMapPainter.h"

#include <QPainter>

bool PictureDrawer::Draw(const PictureSpec& spec, QImage* canvas, QString* error)
{
    const bool colour = spec.kind == PictureKind::Colour;
    const bool flat = spec.kind == PictureKind::Palette;
    *canvas = QImage(spec.size, colour ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    canvas->fill(colour ? Qt::white : Qt::transparent);

    QPainter painter(canvas);
    painter.setRenderHint(QPainter::Antialiasing, !flat);
    PaintKit kit(&painter, flat);
    bool known = true;
    if (spec.drawing == QLatin1String("device"))
        DevicePainter::Draw(&kit, spec.look);
    else if (spec.drawing == QLatin1String("street-map"))
        StreetMapPainter::Draw(&kit, spec.size);
    else if (flat)
        known = EquipmentPainter::Draw(&kit, spec.drawing);
    else
        known = IconPainter::Draw(&kit, spec.drawing, spec.size);
    if (!known)
        *error = QStringLiteral("%1: no drawing \"%2\"").arg(spec.name, spec.drawing);
    return known;
}
