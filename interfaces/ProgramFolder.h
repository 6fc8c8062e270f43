#pragma once

#include <QString>

// The folder the program runs from: everything that belongs to the installation
// (modules, MIBs, the user file, translations...) is found relative to it.
class ProgramFolder
{
public:
    // The executable's folder, or the folder named by QUAXEL_PROGRAM_DIR when set (tests).
    static QString Path();
    // A path below the program folder; `relative` uses "/" separators.
    static QString FilePath(const QString& relative);
};
