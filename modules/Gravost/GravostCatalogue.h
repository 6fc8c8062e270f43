#pragma once

#include "CatalogueEntry.h"

#include <QList>
#include <QStringList>

// The built-in catalogue of the maker's device models, generated from the device models
// file at build time.
class GravostCatalogue
{
public:
    // The subtrees every model reads first, in order.
    static const QStringList& CommonSubtrees();
    // The models in the order the dialog lists them.
    static const QList<CatalogueEntry>& Entries();
};
