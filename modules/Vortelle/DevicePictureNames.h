#pragma once

#include <QStringList>

// The device picture names ("App--" and a model designation) in their fixed order, the
// order in which the item dialog offers them.
QStringList DevicePictureNames();
