/*
 * Converts a finished canvas to the pixel format of its kind and saves it as PNG. For palette
 * pictures ToPalette asks NearestEntry for the index of each pixel; the other kinds need only a
 * format conversion.
 */
#include "PictureWriter.h"

#include "PicturePalette.h"

#include <QImageWriter>

#include <limits>

namespace {

int NearestEntry(QRgb pixel, const QList<QRgb>& table)
{
    if (qAlpha(pixel) < 128)
        return PicturePalette::Clear;
    // The search starts after the transparent entry, so a pixel that counts as solid cannot turn
    // into a hole.
    int best = PicturePalette::Clear + 1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = PicturePalette::Clear + 1; i < table.size(); ++i) {
        const int dr = qRed(pixel) - qRed(table.at(i));
        const int dg = qGreen(pixel) - qGreen(table.at(i));
        const int db = qBlue(pixel) - qBlue(table.at(i));
        const int distance = dr * dr + dg * dg + db * db;
        // The squared distance is enough for comparing. A grey of (224, 224, 224) is 62 from Mist
        // and 2883 from White, so it becomes Mist. On a tie the lower index stays.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

QImage PictureWriter::ToPalette(const QImage& canvas)
{
    // The canvas may hold colours multiplied by their alpha; this format has the plain colours
    // that the table can be compared with.
    const QImage source = canvas.convertToFormat(QImage::Format_ARGB32);
    const QList<QRgb> table = PicturePalette::Table();
    QImage indexed(source.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        // Rows can be padded in memory, so each one is fetched by its number.
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = uchar(NearestEntry(in[x], table));
    }
    return indexed;
}

bool PictureWriter::Write(const QImage& canvas, PictureKind kind, const QString& path, QString* error)
{
    QImage stored;
    switch (kind) {
    case PictureKind::Alpha:
        stored = canvas.convertToFormat(QImage::Format_ARGB32);
        break;
    case PictureKind::Palette:
        stored = ToPalette(canvas);
        break;
    case PictureKind::Colour:
        stored = canvas.convertToFormat(QImage::Format_RGB32);
        break;
    }
    QImageWriter writer(path, "png");
    if (!writer.write(stored)) {
        *error = QStringLiteral("%1: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}
