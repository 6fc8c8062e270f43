#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

// Where file dialogs for the operator's own files (configurations, exports, the events log
// file) open: the
// folder last chosen in one of them, else the user's documents folder, never the program's
// folder. The folder is kept in the program's settings, so the plug-ins share it.
class FileDialogFolder
{
public:
    // An existing folder: the last one chosen, the documents folder, or the home folder.
    static QString Start();
    // Remembers the folder of a file the operator chose.
    static void Remember(const QString& chosenFile);
    // A save-file dialog opened at startFolder when it exists, else at Start(); a name typed
    // without an extension gets the chosen filter's. The folder of the file chosen is
    // remembered.
    static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                   QFileDialog::Options options = {}, const QString& startFolder = QString());
    // The same for a file to open.
    static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& startFolder = QString());
};
