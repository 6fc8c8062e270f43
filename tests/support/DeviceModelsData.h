#pragma once

#include <QStringList>

// The device models file of the repository as the tests read it, independently of the
// code the build generates from it.
namespace DeviceModelsData {
// The model designations in the file's order.
QStringList Designations();
QString FamilyDesignation();
// The device catalogue's display names in the file's order.
QStringList CatalogueNames();
} // namespace DeviceModelsData
