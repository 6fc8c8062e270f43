/*
 * Turns two JSON files into one list of recipes for drawing. ReadObject loads each file,
 * ReadDevice checks and fills a recipe for a device, and ReadKind translates the kind of the other
 * pictures. The first bad entry ends the reading with a message, so a caller should use the list
 * only after true.
 */
#include "PictureRecipeReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QStringList kForms = {"rack", "desk", "slim", "chassis", "supply", "radio", "tower", "stack"};
const QStringList kPortKinds = {"rj", "bnc", "fibre", "serial"};

// Only a JSON object at the top level is accepted, and out is written only on success.
bool ReadObject(const QString& path, QJsonObject* out, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("%1: %2").arg(path, parseError.errorString());
        return false;
    }
    *out = document.object();
    return true;
}

// Fills the recipe first and checks it afterwards, so after false it holds unchecked values and
// must be dropped.
bool ReadDevice(const QJsonObject& model, const QString& name, PictureRecipe* out, QString* error)
{
    const QJsonObject look = model.value("look").toObject();
    out->name = name;
    out->size = QSize(48, 48);
    out->kind = PictureKind::Alpha;
    out->drawing = QStringLiteral("device");
    out->look.form = look.value("form").toString();
    // A missing value, or one that is not a whole number, counts as one unit; ports and lamps fall
    // back to 0 in the same way.
    out->look.units = look.value("units").toInt(1);
    out->look.ports = look.value("ports").toInt();
    out->look.portKind = look.value("portKind").toString();
    out->look.lamps = look.value("lamps").toInt();
    const QString accent = look.value("accent").toString();
    // A missing look reads as an empty object and fails here on its empty form. The port kind must
    // be a known one even for a device with 0 ports. Accent also stores the colour it finds, so
    // the check fills the last field of the look.
    if (!kForms.contains(out->look.form) || !kPortKinds.contains(out->look.portKind)
        || !PicturePalette::Accent(accent, &out->look.accent) || out->look.units < 1 || out->look.units > 8
        || out->look.ports < 0 || out->look.ports > 16 || out->look.lamps < 0 || out->look.lamps > 8) {
        *error = QStringLiteral("the look of \"%1\" is not one the generator can draw").arg(name);
        return false;
    }
    return true;
}

// Unknown text is refused rather than read as the default kind.
bool ReadKind(const QString& text, PictureKind* kind)
{
    if (text == QLatin1String("alpha"))
        *kind = PictureKind::Alpha;
    else if (text == QLatin1String("palette"))
        *kind = PictureKind::Palette;
    else if (text == QLatin1String("colour"))
        *kind = PictureKind::Colour;
    else
        return false;
    return true;
}

} // namespace

bool PictureRecipeReader::Read(const QString& modelsFile, const QString& picturesFile, QList<PictureRecipe>* out,
                               QString* error)
{
    out->clear();
    QJsonObject models;
    QJsonObject pictures;
    // Both files are read before any recipe is made, so an unreadable pictures file is reported
    // first, ahead of a bad look in the models file.
    if (!ReadObject(modelsFile, &models, error) || !ReadObject(picturesFile, &pictures, error))
        return false;

    const QJsonArray modelList = models.value("models").toArray();
    for (const QJsonValue& model : modelList) {
        PictureRecipe recipe;
        const QString name = QStringLiteral("App--") + model.toObject().value("designation").toString();
        if (!ReadDevice(model.toObject(), name, &recipe, error))
            return false;
        out->append(recipe);
    }
    // The family goes through the same check as the models and is required: without it the look is
    // empty and reading fails. A missing model list just gives no models.
    const QJsonObject family = models.value("family").toObject();
    PictureRecipe familyRecipe;
    if (!ReadDevice(family, family.value("designation").toString(), &familyRecipe, error))
        return false;
    out->append(familyRecipe);

    const QJsonArray pictureList = pictures.value("pictures").toArray();
    for (const QJsonValue& value : pictureList) {
        const QJsonObject picture = value.toObject();
        PictureRecipe recipe;
        recipe.name = picture.value("name").toString();
        const QJsonArray size = picture.value("size").toArray();
        recipe.size = QSize(size.at(0).toInt(), size.at(1).toInt());
        recipe.drawing = picture.value("drawing").toString();
        // Missing numbers read as 0 and QSize counts a side of 0 or less as empty, so a size of
        // [24] becomes 24 by 0 and is refused. The drawing name is not checked here; PictureDrawer
        // reports an unknown one.
        if (recipe.name.isEmpty() || recipe.size.isEmpty()
            || !ReadKind(picture.value("kind").toString(), &recipe.kind)) {
            *error = QStringLiteral("%1: a picture without name, size or kind").arg(picturesFile);
            return false;
        }
        out->append(recipe);
    }
    return true;
}
