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
    // The folder of the translations, one folder per language code, with a trailing "/":
    // Languages/ of the program folder, else the one beside it; "" when neither exists.
    static QString TranslationsPath();
};
