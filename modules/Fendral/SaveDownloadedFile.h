#pragma once

class QByteArray;
class QString;

// Saves bytes unchanged, atomically, as the part of name after its last "/" in folder,
// which must exist. True when every byte is in place.
bool SaveDownloadedFile(const QByteArray& bytes, const QString& folder, const QString& name);
