#pragma once

#include <QString>

class QPixmap;

// The picture at the resource root under the name and ".png", from whichever library of
// the process registered it; null when there is none or it cannot be read.
QPixmap* LoadResourcePicture(const QString& name);
