#pragma once

#include <QByteArray>
#include <QString>

// The update server's files as a release maker lays them out: the release list
// Quaxel/Windows/Patches.ini, patch archives beside it and release installers in
// Quaxel/Windows_exe.
class UpdateServerTree
{
public:
    explicit UpdateServerTree(const QString& root);

    QString Root() const { return m_root; }
    // Each writes the file and returns its path.
    QString AddPatch(const QString& name, const QByteArray& bytes);
    QString AddRelease(const QString& name, const QByteArray& bytes);
    void WriteList(const QByteArray& text);

    // A list offering release version with its installer and one patch to it from the
    // current version, each signed with the test key; patch empty leaves the patch out.
    void Offer(const QString& version, const QString& release, const QByteArray& releaseBytes,
               const QString& patch = QString(), const QByteArray& patchBytes = QByteArray());

private:
    QString Write(const QString& relative, const QByteArray& bytes);

    QString m_root;
};
