#pragma once

#include "FileEntry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <memory>

class QString;
class QWidget;
class SuspendedProcess;

// Applies the files the update dialog downloaded: verifies the chosen file, unpacks a
// patch, writes the update scripts into the program folder and starts the main one
// stopped, then closes every window so that the program shuts down and lets the script
// run. Every refusal is a critical box over boxParent, before anything is run.
class UpdateApplication
{
    Q_DECLARE_TR_FUNCTIONS(UpdateApplication)

public:
    // publicKey: raw Ed25519 key update files are signed with; script: where the
    // stopped main script is kept until the module's shutdown resumes it.
    UpdateApplication(QWidget* boxParent, const QByteArray& publicKey, std::unique_ptr<SuspendedProcess>* script);

    // programFolder: the installation, which holds "Updates/Download"; list: the download
    // list, every file of it received; restart: the scripts start the program again.
    void ApplyUpdate(const QString& programFolder, const QList<FileEntry>& list, bool restart);

private:
    // False, the file removed and the operator told, when the file fails its check.
    bool Verify(const QString& file, const QString& fileName, const FileEntry& entry);
    // Unpacks the patch archive into the download folder; false when the extractor is
    // missing, cannot start or reports a failure.
    static bool Unpack(const QString& extractor, const QString& archive, const QString& downloadFolder);
    void Refuse(const QString& text);

    QWidget* m_boxParent;
    QByteArray m_publicKey;
    std::unique_ptr<SuspendedProcess>* m_script;
};
