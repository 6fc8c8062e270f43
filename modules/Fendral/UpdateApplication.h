#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include "FileEntry.h"

class QString;
class QWidget;

// Applies the files the update dialog downloaded: chooses the file, verifies it and
// hands it on. Every refusal is a critical box over boxParent; nothing is unpacked or
// run unless the file passed its checks.
class UpdateApplication
{
    Q_DECLARE_TR_FUNCTIONS(UpdateApplication)

public:
    // publicKey: raw Ed25519 key update files are signed with.
    UpdateApplication(QWidget* boxParent, const QByteArray& publicKey);

    // programFolder: the installation, which holds "Updates/Download"; list: the
    // download list, every file of it received.
    void ApplyUpdate(const QString& programFolder, const QList<FileEntry>& list);

private:
    // Stand-in for unpacking and the update scripts until they exist: the verified file
    // stays in the download folder.
    void ApplyVerifiedFileStandIn();
    void Refuse(const QString& text);

    QWidget* m_boxParent;
    QByteArray m_publicKey;
};
