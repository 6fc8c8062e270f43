/*
 * Reads the repository's JSON file afresh for each query and pulls one string out of each entry,
 * or out of the family object. Nothing is cached, and array order carries over into the returned
 * lists.
 */
#include "DeviceModelsData.h"

#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject ModelsFile()
{
    QFile file(TestPaths::SourceDir() + QStringLiteral("/resources/DeviceModels.json"));
    // An unreadable file ends the test program here, rather than passing for an empty list.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the device models file cannot be read");
    // Text that does not parse gives an empty object, and from it empty lists and an empty family
    // designation.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

namespace DeviceModelsData {

QStringList Designations()
{
    QStringList designations;
    const QJsonArray models = ModelsFile().value("models").toArray();
    for (const QJsonValue& model : models)
        designations.append(model.toObject().value("designation").toString());
    return designations;
}

QString FamilyDesignation()
{
    return ModelsFile().value("family").toObject().value("designation").toString();
}

QStringList CatalogueNames()
{
    QStringList names;
    const QJsonArray entries = ModelsFile().value("catalogue").toObject().value("entries").toArray();
    for (const QJsonValue& entry : entries)
        names.append(entry.toObject().value("name").toString());
    return names;
}

} // namespace DeviceModelsData
