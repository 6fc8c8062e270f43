#include "FileDialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString LastFolderKey = QStringLiteral("FileDialogs/LastFolder");

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString FileDialogFolder::Start()
{
    const QString last = QSettings().value(LastFolderKey).toString();
    if (IsFolder(last))
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (IsFolder(documents))
        return documents;
    return QDir::homePath();
}

void FileDialogFolder::Remember(const QString& chosenFile)
{
    if (!chosenFile.isEmpty())
        QSettings().setValue(LastFolderKey, QFileInfo(chosenFile).absolutePath());
}

QString FileDialogFolder::GetSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                          QFileDialog::Options options, const QString& startFolder)
{
    const QString folder = IsFolder(startFolder) ? startFolder : Start();
    const QString chosen = QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr, options);
    Remember(chosen);
    return chosen;
}

QString FileDialogFolder::GetOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                          const QString& startFolder)
{
    const QString folder = IsFolder(startFolder) ? startFolder : Start();
    const QString chosen = QFileDialog::getOpenFileName(parent, caption, folder, filter);
    Remember(chosen);
    return chosen;
}
