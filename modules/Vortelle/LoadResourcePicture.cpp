/*
 * Loads a PNG from the Qt resources into a new pixmap, which the caller then owns.
 */
#include "LoadResourcePicture.h"

#include <QPixmap>

#include <memory>

QPixmap* LoadResourcePicture(const QString& name)
{
    auto pixmap = std::make_unique<QPixmap>();
    if (!pixmap->load(QStringLiteral(":/") + name + QStringLiteral(".png")))
        return nullptr;
    return pixmap.release();
}
