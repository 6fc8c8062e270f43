#include "FileDialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString LastFolderKey = QStringLiteral("FileDialogs/LastFolder");

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The extension of a filter's first pattern ("Конфигурации (*.qxc *.json)" gives "qxc"); none
// for patterns that take any name.
QString FilterExtension(const QString& filter)
{
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\s*\\*\\.([^\\s*?\\[\\]()]+)[\\s)]"));
    const QRegularExpressionMatch match = firstPattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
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
    QFileDialog dialog(parent, caption, IsFolder(startFolder) ? startFolder : Start(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(options);
    // A name typed without an extension gets the chosen filter's, so that the file shows
    // under that filter when opened again; the dialog asks before replacing the file so named.
    dialog.setDefaultSuffix(FilterExtension(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& chosenFilter) {
        dialog.setDefaultSuffix(FilterExtension(chosenFilter));
    });
    const QString chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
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
