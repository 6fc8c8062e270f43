#pragma once

#include <QHash>
#include <QString>

class QByteArray;

// An INI text read as plain text: [sections], key=value lines and comments, every value a
// string. Nothing in a value is interpreted beyond the quoting that QSettings writes, so
// no serialised object in it is ever rebuilt.
class PlainIni
{
public:
    // Lines end at CR or LF; ";" and "#" start comment lines. A value in double quotes
    // keeps what stands between them (\" and \\ escaped); otherwise it ends at a ";". A
    // key given twice keeps its last value. Backslashes in keys count as "/", as QSettings
    // writes an array entry's key ("1\filename").
    explicit PlainIni(const QByteArray& text);

    // Empty when the section has no such key.
    QString Value(const QString& section, const QString& key) const;

private:
    QHash<QString, QString> m_values; // under section + "/" + key
};
