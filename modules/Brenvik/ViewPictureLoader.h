#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// The pictures that a definition file names. A BITMAP path is outside input: it is read
// relative to the definition file's folder only, and the file must lie in that folder's
// tree or in the hub-names folder's tree, else the picture is empty.
class ViewPictureLoader
{
public:
    // definitionFolder ends with "/"; either folder may be empty (not allowed then).
    ViewPictureLoader(const QString& definitionFolder, const QString& hubviewFolder);

    // The path as stored: the BITMAP text with every backslash made a slash.
    static QString PicturePath(const QString& text);
    // Null when the file is missing, outside the allowed trees or no picture.
    QPixmap ResponsePicture(const QString& path) const;
    // 2 by 2 pixels of the colour the text names; an empty or unknown name gives the
    // toolkit's invalid colour.
    static QPixmap ColourPicture(const QString& colourText);
    // 100 by 100 black pixels for the kinds none, vertical and horizontal; the response
    // picture of the path for a bitmap.
    QPixmap ChassisPicture(int kind, const QString& path) const;

private:
    // The file a path names inside an allowed tree; a name not found as written is
    // looked up ignoring case. Empty when there is none.
    QString FindFile(const QString& path) const;

    QString m_definitionFolder;
    QStringList m_roots;
};
