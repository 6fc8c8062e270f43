#pragma once

#include <QString>

// The licence texts kept as plain files in a folder, so they change without a rebuild:
// the program's own agreement and the licences of the components it uses.
class LicenseTexts
{
public:
    // The agreement's file name; any other letter case names a component's licence.
    static const QString AgreementFileName;

    // The agreement file of the folder; "" when it cannot be read.
    static QString Agreement(const QString& folder);
    // Every other file of the folder, by name without regard to case, each in a block
    // of its name, its text and three rows of hyphens.
    static QString Components(const QString& folder);
    // A text file line by line, each line ending in "\n"; UTF-8 unless a byte-order
    // mark says otherwise. "" when the file cannot be opened.
    static QString ReadLines(const QString& path);
};
