#pragma once

#include <QString>
#include <QStringList>

// The standard definitions file "SNMPc_Standart" beside the program: named groups of MIB
// object names, each written as the name followed by a braced, comma-separated list.
class StandardDefinitions
{
public:
    // The file in the program folder, its name matched ignoring case when it is not found
    // as written; empty when there is none.
    static QString FilePath();
    // The whole file decoded as CP1251; empty when it cannot be read.
    static QString ReadText();
    // The items listed after the first occurrence of name in the text (case-sensitive,
    // anywhere): the text between the next "{" and the next "}", split at commas, each item
    // trimmed and cut before its first white space; empty items are left out.
    static QStringList ItemNames(const QString& text, const QString& name);
};
