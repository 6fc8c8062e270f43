#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Builds a program folder in the test's scratch folder and points the program at it
// (QUAXEL_PROGRAM_DIR). Each entry is (path inside the folder, source): a source ending in
// ".so" is a copy of that test plug-in, any other source is written as the file's text.
// Copies give every folder its own instances of the libraries.
namespace ProgramFolderFixture {
QString Make(const QString& name, const QList<QPair<QString, QString>>& files);
QString PluginPath(const QString& fileName);
} // namespace ProgramFolderFixture
