#pragma once

#include "MibFileStatus.h"
#include "MibLoadPlan.h"

#include <QCoreApplication>

struct SmiNode;
class MibSearchPath;

// The libsmi calls of one MIB load, made alike in the program and in the child process
// that checks a file set first, so that a set the child survived is safe to load here.
// libsmi keeps one state per process: the caller serialises every use.
class MibLoadRun
{
    Q_DECLARE_TR_FUNCTIONS(MibLoadRun)

public:
    // The worst libsmi error level reported: errors that leave part of a module out. At
    // level 2 libsmi compares every new name with every name of its module, which more
    // than doubles the time of a large load.
    static constexpr int ReportedLevel = 1;

    // A fresh libsmi state with the plan's search path; false when libsmi cannot start.
    static bool Start(const QByteArray& libsmiPath);
    static void Stop();
    // Loads one file of the plan, unless its modules are loaded already. `search` names
    // the files that libsmi found through its links.
    static MibFileStatus LoadFile(const MibLoadPlan::Entry& entry, const MibSearchPath* search = nullptr);
    // For a file that loaded without errors: the first name its module imports from a
    // module that does not define it, as libsmi reports only at a level too costly to
    // collect at; the status is left alone when there is none.
    static void CheckImports(MibFileStatus* status);
    // What the look-ups ask of a definition later: its module, its type's ancestry with
    // named numbers and ranges, and a notification group's members.
    static void Touch(SmiNode* definition);
};
