/*
 * Holds the shared colours and finds them by enum value or by accent name. The enum value is the
 * index into the table, and the same index ends up in the pixels of palette pictures.
 */
#include "PicturePalette.h"

#include <array>
#include <utility>

namespace {

// The entries must stand in the order of the Colour enum, since they are looked up by position
// alone. A new colour needs its line at the same place in both.
constexpr std::array<QRgb, PicturePalette::Count> kTable = {
    0x00000000, // Clear
    0xff1f2328, // Ink
    0xff3a4048, // Charcoal
    0xff59616b, // Slate
    0xff858e99, // Steel
    0xffb4bcc4, // Silver
    0xffdde2e7, // Mist
    0xffffffff, // White
    0xff1c3f6e, // Navy
    0xff2f6fb3, // Blue
    0xff6fa8dc, // Sky
    0xffc6dcf2, // Ice
    0xff1f8a8a, // Teal
    0xff2e9b4f, // Green
    0xff8fd19e, // Leaf
    0xff2f6b3a, // Forest
    0xffe0a020, // Amber
    0xffe67e22, // Orange
    0xffc83a3a, // Red
    0xff7a5aa8, // Violet
    0xfff1ead8, // Sand
    0xff8a6a4a, // Brown
    0xfff2d65c, // Yellow
    0xff9cc7e8, // Water
    0xffbfdca6, // Meadow
    0xff6e6a66, // Asphalt
};

const std::array<std::pair<const char*, PicturePalette::Colour>, 9> kAccents = {{
    {"blue", PicturePalette::Blue},
    {"navy", PicturePalette::Navy},
    {"teal", PicturePalette::Teal},
    {"green", PicturePalette::Green},
    {"orange", PicturePalette::Orange},
    {"amber", PicturePalette::Amber},
    {"red", PicturePalette::Red},
    {"violet", PicturePalette::Violet},
    {"grey", PicturePalette::Slate},
}};

} // namespace

QColor PicturePalette::Get(Colour colour)
{
    // fromRgba keeps the alpha byte, so Clear stays transparent instead of becoming black.
    return QColor::fromRgba(kTable.at(colour));
}

QList<QRgb> PicturePalette::Table()
{
    return QList<QRgb>(kTable.begin(), kTable.end());
}

// The comparison is exact, including case. On false the caller's colour is left as it was.
bool PicturePalette::Accent(const QString& name, Colour* colour)
{
    for (const auto& [accentName, accentColour] : kAccents) {
        if (name == QLatin1String(accentName)) {
            *colour = accentColour;
            return true;
        }
    }
    return false;
}
