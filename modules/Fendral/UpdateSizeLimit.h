#pragma once

#include <QtGlobal>

// The most bytes one update may bring, each file and all its files together. The sizes
// in the release list are the server's unsigned word, so they are never the only bound
// of what is received.
struct UpdateSizeLimit
{
    static constexpr const char* Key = "Fendral/MaxUpdateBytes";
    // 256 MiB: twenty times a whole program folder today, yet a download that a disk
    // and a slow line can take.
    static constexpr qint64 DefaultBytes = 256 * 1024 * 1024;

    // The settings' value; the default when it is missing or not a positive number.
    static qint64 Load();
};
