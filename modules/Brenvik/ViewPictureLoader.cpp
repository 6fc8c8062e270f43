/*
 * Turns picture paths and colour names into pixmaps. A path goes through FindFile, which makes it
 * absolute, compares it with the roots gathered by the constructor, and loads nothing from outside
 * them. Colours and plain chassis backgrounds are drawn in memory and touch no file.
 */
#include "ViewPictureLoader.h"

#include "CHubDef.h"
#include "CaseBlindPath.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

namespace {

QString FolderPrefix(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool IsInside(const QString& path, const QString& folder)
{
    // The added slash keeps a sibling folder out: "/defs2/a.png" begins with "/defs" but not with
    // "/defs/".
    return path == folder || path.startsWith(FolderPrefix(folder));
}

} // namespace

ViewPictureLoader::ViewPictureLoader(const QString& definitionFolder, const QString& hubviewFolder)
    : m_definitionFolder(definitionFolder)
{
    for (const QString& folder : {definitionFolder, hubviewFolder}) {
        // A relative folder would depend on the current directory, so it does not become a root.
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder))
            m_roots.append(QDir::cleanPath(folder));
    }
}

QString ViewPictureLoader::PicturePath(const QString& text)
{
    QString path = text;
    return path.replace(u'\\', u'/');
}

QPixmap ViewPictureLoader::ResponsePicture(const QString& path) const
{
    const QString file = FindFile(path);
    return file.isEmpty() ? QPixmap() : QPixmap(file);
}

QPixmap ViewPictureLoader::ColourPicture(const QString& colourText)
{
    QPixmap picture(2, 2);
    picture.fill(QColor::fromString(colourText));
    return picture;
}

QPixmap ViewPictureLoader::ChassisPicture(int kind, const QString& path) const
{
    if (kind == CHubDef::ChassisBitmap)
        return ResponsePicture(path);
    QPixmap picture(100, 100);
    picture.fill(Qt::black);
    return picture;
}

QString ViewPictureLoader::FindFile(const QString& path) const
{
    if (path.isEmpty())
        return QString();
    QString candidate;
    if (QDir::isAbsolutePath(path))
        candidate = QDir::cleanPath(path);
    else if (QDir::isAbsolutePath(m_definitionFolder))
        candidate = QDir::cleanPath(m_definitionFolder + path);
    else
        return QString();
    for (const QString& root : m_roots) {
        if (!IsInside(candidate, root))
            continue;
        const QString file = QFileInfo(candidate).isFile()
                                 ? candidate
                                 : CaseBlindPath::Find(root, candidate.mid(FolderPrefix(root).size()));
        // The first check compares names only. Canonical paths follow symbolic links, so a link
        // inside the root that leads out of it is refused here.
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        const QString canonicalFile = QFileInfo(file).canonicalFilePath();
        if (!canonicalRoot.isEmpty() && !canonicalFile.isEmpty() && QFileInfo(canonicalFile).isFile()
            && IsInside(canonicalFile, canonicalRoot))
            return file;
    }
    return QString();
}
