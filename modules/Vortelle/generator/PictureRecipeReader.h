#pragma once

#include "PictureRecipe.h"

#include <QList>
#include <QString>

// Reads what to draw from the device models file (the family and model designations with
// their looks) and the pictures file (every other picture's name, size, kind and drawing).
class PictureRecipeReader
{
public:
    // The device pictures first ("App--" and each model designation, then the family's),
    // then the other pictures in the file's order. False with a message on a bad file.
    static bool Read(const QString& modelsFile, const QString& picturesFile, QList<PictureRecipe>* out, QString* error);
};
