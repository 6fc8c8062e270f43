// A test picture container: TEST_CONTAINER 1 or 2 chooses its pictures, plain coloured
// rectangles of known sizes.
#include "QuaxelExport.h"

#include <QPixmap>
#include <QStringList>

namespace {

struct Picture
{
    const char* name;
    Qt::GlobalColor color;
    int width;
    int height;
};

#if TEST_CONTAINER == 1
// Both sets offer a picture named "switch", so size and colour tell which container answered:
// 24x24 green when TEST_CONTAINER is 1, 32x32 blue otherwise.
const Picture kPictures[] = {{"router", Qt::red, 16, 16}, {"switch", Qt::green, 24, 24}};
#else
const Picture kPictures[] = {{"switch", Qt::blue, 32, 32}, {"Server", Qt::yellow, 8, 8}};
#endif

} // namespace

// The comparison is case-sensitive, so "server" finds nothing and gives null. Each hit allocates a
// new pixmap that the caller has to delete.
QUAXEL_EXPORT QPixmap* CreatePixmap(const QString& name)
{
    for (const Picture& picture : kPictures) {
        if (name == QLatin1String(picture.name)) {
            auto* pixmap = new QPixmap(picture.width, picture.height);
            pixmap->fill(picture.color);
            return pixmap;
        }
    }
    return nullptr;
}

QUAXEL_EXPORT void EnumPixmapNames(QStringList* names)
{
    names->clear();
    for (const Picture& picture : kPictures)
        names->append(QLatin1String(picture.name));
}
