#pragma once

#include "ItemParams.h"

#include <QtGlobal>

// One map item as the configuration file keeps it.
struct StoredItem
{
    // 0 for an item directly below the root.
    quint64 parentUid = 0;
    ItemParams params;
    // Zoom of the item's own map.
    double scale = 1.0;
    // Saved with secrets: the secret store entry should hold a row for it.
    bool hasSecrets = false;
};
