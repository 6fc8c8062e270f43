/*
 * Writes the folder tree that a test FTP server serves. The constructor makes the two folders,
 * AddPatch, AddRelease and WriteList go through Write, and Offer combines them into a complete
 * signed release. A later Add or WriteList call replaces one file and leaves the others, which
 * lets a test make list and files disagree.
 */
#include "UpdateServerTree.h"

#include "SigningTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

UpdateServerTree::UpdateServerTree(const QString& root)
    : m_root(root)
{
    QDir().mkpath(root + QStringLiteral("/Quaxel/Windows"));
    QDir().mkpath(root + QStringLiteral("/Quaxel/Windows_exe"));
}

QString UpdateServerTree::AddPatch(const QString& name, const QByteArray& bytes)
{
    return Write(QStringLiteral("Quaxel/Windows/") + name, bytes);
}

QString UpdateServerTree::AddRelease(const QString& name, const QByteArray& bytes)
{
    return Write(QStringLiteral("Quaxel/Windows_exe/") + name, bytes);
}

void UpdateServerTree::WriteList(const QByteArray& text)
{
    Write(QStringLiteral("Quaxel/Windows/Patches.ini"), text);
}

void UpdateServerTree::Offer(const QString& version, const QString& release, const QByteArray& releaseBytes,
                             const QString& patch, const QByteArray& patchBytes)
{
    // The installer must be on disk before the list is composed, because Sign reads it from this
    // path.
    const QString releasePath = AddRelease(release, releaseBytes);
    QByteArray list =
        QStringLiteral("[Release]\nReleaseVersion=%1\nReleaseFile=%2\nReleaseSize=%3\n"
                       "ReleaseSignature=%4\n")
            .arg(version, release, QString::number(releaseBytes.size()), SigningTool::Sign(releasePath, version))
            .toUtf8();
    if (!patch.isEmpty()) {
        const QString patchPath = AddPatch(patch, patchBytes);
        // The list's keys are numbered from 1, and the doubled backslash yields 1\filename in the
        // text.
        list += QStringLiteral("\n[PatchList]\nsize=1\n1\\filename=%1\n1\\size=%2\n1\\signature=%3\n")
                    .arg(patch, QString::number(patchBytes.size()), SigningTool::Sign(patchPath, version))
                    .toUtf8();
    }
    WriteList(list);
}

QString UpdateServerTree::Write(const QString& relative, const QByteArray& bytes)
{
    const QString path = m_root + QLatin1Char('/') + relative;
    QFile file(path);
    // A short write counts as failure and gives an empty path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}
