#pragma once

#include <QString>

// Settings of one installation, shared by every user of its program folder: the file
// "installation.ini" beside the program. Only the build or the administrator writes it.
class InstallationSettings
{
public:
    static constexpr const char* FileName = "installation.ini";

    // The passphrase from which the user file's key is derived: the default when the file
    // or the value is absent. False when a value is set but is not ten decimal digits.
    static bool UserFilePassphrase(const QString& programFolder, QString* passphrase);
};
