#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// What a group shows for a value: a picture and, for slots and ports, the definition used.
struct CViewResponse
{
    // Every value that keys the response in its group: texts, "default", "fail", "changed".
    QStringList values;
    // The COLOR text.
    QString colourText;
    // The BITMAP path, with slashes only.
    QString picturePath;
    // Null when the file could not be loaded.
    QPixmap picture;
    // Empty for a variable's response.
    QString definitionName;
};
