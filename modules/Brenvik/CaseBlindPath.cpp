/*
 * Walks a relative path folder by folder and corrects the case of each component that does not
 * exist as written.
 */
#include "CaseBlindPath.h"

#include <QDir>
#include <QFileInfo>

QString CaseBlindPath::Find(const QString& root, const QString& relative)
{
    QString path = root;
    const QStringList components = relative.split(u'/', Qt::SkipEmptyParts);
    for (const QString& component : components) {
        const QString written = path + u'/' + component;
        // The exact name wins over one that differs in case; dot components must pass here, as the
        // listing below omits them.
        if (component == u"." || component == u".." || QFileInfo::exists(written)) {
            path = written;
            continue;
        }
        const QStringList entries =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const auto match = std::find_if(entries.cbegin(), entries.cend(), [&component](const QString& entry) {
            return entry.compare(component, Qt::CaseInsensitive) == 0;
        });
        if (match == entries.cend())
            return QString();
        path += u'/' + *match;
    }
    // Dot components and an empty relative path were not checked in the loop.
    return QFileInfo::exists(path) ? path : QString();
}
