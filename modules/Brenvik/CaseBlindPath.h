#pragma once

#include <QString>

// Finds a file that a definition names as it was found on a case-blind file system.
class CaseBlindPath
{
public:
    // root + "/" + relative ("/" separators), each component taken as written when it exists,
    // else as the first entry of its folder that equals it ignoring case; empty when a
    // component has no such entry.
    static QString Find(const QString& root, const QString& relative);
};
