#pragma once

#include <QString>

// What became of one file of a MIB load.
struct MibFileStatus
{
    enum State
    {
        // Not handed to libsmi yet (a load under way).
        Pending,
        Loaded,
        // Loaded, but libsmi reported an error that leaves part of it out (an import
        // not found, an unknown parent).
        LoadedWithErrors,
        // libsmi made no module of it.
        Failed,
        // Its module had been loaded before, from this or another file.
        AlreadyLoaded,
        Missing,
        // Not handed to libsmi: not a regular file, too large, NUL bytes, no MIB module.
        Refused,
        // The check in a child process crashed or ran out of time on it.
        LeftOut,
    };

    QString file;
    State state = Pending;
    // The module libsmi made of the file (or the one already loaded).
    QString module;
    // Why it did not load, or what went wrong; libsmi's text is kept as it is.
    QString detail;
    // Not one of the given files: a file of the search path that one of them imports.
    bool fromSearchPath = false;

    bool IsLoaded() const { return state == Loaded || state == LoadedWithErrors || state == AlreadyLoaded; }
};
