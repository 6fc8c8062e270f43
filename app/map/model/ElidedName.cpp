#include "ElidedName.h"

#include <QFontMetrics>

namespace {

// Hardly a character of a label's font is wider than this many pixels: names short enough
// to fit even so are not measured (a map holds thousands of labels).
constexpr int WidestCharacter = 20;

} // namespace

QString ElidedName::Of(const QString& name, const QFont& font)
{
    if (name.size() * WidestCharacter <= MaxWidth)
        return name;
    return QFontMetrics(font).elidedText(name, Qt::ElideRight, MaxWidth);
}
