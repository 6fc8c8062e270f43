#include "ElidedName.h"

#include <QFontMetrics>

namespace {

// No character is narrower than this many pixels: shorter names are not measured.
constexpr int NarrowestCharacter = 2;

} // namespace

QString ElidedName::Of(const QString& name, const QFont& font)
{
    if (name.size() * NarrowestCharacter <= MaxWidth)
        return name;
    return QFontMetrics(font).elidedText(name, Qt::ElideRight, MaxWidth);
}
