#pragma once

#include <QByteArray>
#include <QString>

// Texts of a definition file: 8-bit CP1251 bytes, strings with both their delimiters.
class DefinitionText
{
public:
    // The bytes decoded, delimiters kept.
    static QString Raw(const QByteArray& bytes);
    // The bytes decoded without their first and last character (the quotes, or the opening
    // quote and the line break of a string that a line break ended).
    static QString Unquoted(const QByteArray& bytes);
    static QString Unquoted(const QString& raw);
};
