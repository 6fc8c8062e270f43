#pragma once

#include <QString>
#include <QStringList>

// One device model of the catalogue.
struct CatalogueEntry
{
    // Untranslated; shown through tr() in the catalogue dialog's context.
    const char* displayName;
    // "App--" and the model's designation: a picture that the picture container offers.
    QString pictureName;
    // The subtrees read for the model after the common ones, in order.
    QStringList ownSubtrees;
};
