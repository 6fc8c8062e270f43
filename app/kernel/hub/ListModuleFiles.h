#pragma once

#include <QString>
#include <QStringList>

// The library files below `folder` (relative to the program folder), sub-folders included,
// in load order: entries sorted by name ignoring case, a sub-folder's files where the
// folder sorts. `out` is cleared first.
void ListModuleFiles(const QString& folder, QStringList* out);
