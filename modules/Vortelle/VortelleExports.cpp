// The picture container's two entry points; it has no module object.
#include "DevicePictureNames.h"
#include "LoadResourcePicture.h"
#include "ModuleExports.h"

QUAXEL_EXPORT QPixmap* CreatePixmap(const QString& name)
{
    return LoadResourcePicture(name);
}

QUAXEL_EXPORT void EnumPixmapNames(QStringList* names)
{
    if (names)
        *names = DevicePictureNames();
}
