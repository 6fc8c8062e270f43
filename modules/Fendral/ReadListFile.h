#pragma once

#include <QStringList>

class QString;

// The lines of a list file of a patch archive, read as text (CR LF or LF): a byte-order
// mark decides the encoding, else UTF-8. Empty when the file cannot be opened.
QStringList ReadListFile(const QString& path);
