#pragma once

#include <QString>

// The outside programs a patch needs: the 7-Zip extractor and the bsdiff patch applier,
// the program folder's own copies in "Apps" first, else the system's on PATH.
struct UpdateTools
{
    QString extractor; // empty when there is none
    QString patcher;   // empty when there is none

    static UpdateTools Find(const QString& programFolder);
};
