#pragma once

#include <QByteArray>
#include <QString>

// The program's 8-bit text encoding (CP1251), used by every format that other programs
// and peers read as 8-bit text: the user file, syslog lines, SNMP OCTET STRING values,
// the hub-names file and device-view definition files.
class Text8Bit
{
public:
    static QByteArray Encode(const QString& text);
    static QString Decode(const QByteArray& bytes);
    // True when every character of the text has a CP1251 byte.
    static bool CanEncode(const QString& text);
};
