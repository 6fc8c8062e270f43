#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Patch archives as a release maker builds them, with the real 7z and bsdiff.
namespace PatchArchive {

// Writes files (relative path to contents) below folder, creating subfolders.
bool WriteFiles(const QString& folder, const QMap<QString, QByteArray>& files);
// The bsdiff patch that turns oldFile into newFile.
bool Diff(const QString& oldFile, const QString& newFile, const QString& patch);
// Packs folder (whose name becomes the archive's top folder) into the 7z archive.
bool Pack(const QString& folder, const QString& archive);

} // namespace PatchArchive
