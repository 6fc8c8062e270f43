/*
 * Collects the entry points of the picture libraries once in Load, then serves pictures by name
 * from a cache that grows on demand. GetPixmap looks in the cache, then asks the creators in load
 * order, and falls back to MakePlaceholder, which draws the name itself. Cached pictures,
 * placeholders included, belong to the cache until destruction. Load has to run before the first
 * lookup: a placeholder cached earlier would keep hiding the real picture of that name.
 */
#include "CPixmapManager.h"

#include "ListModuleFiles.h"
#include "ModuleHostLogging.h"
#include "WildcardExpression.h"

#include <QFont>
#include <QFontMetrics>
#include <QLibrary>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <utility>

CPixmapManager::CPixmapManager() = default;

CPixmapManager::~CPixmapManager()
{
    qDeleteAll(m_cache);
}

void CPixmapManager::Load(QPaintDevice* device)
{
    m_device = device;
    QStringList files;
    ListModuleFiles(QStringLiteral("Modules/Pictures"), &files);
    for (const QString& path : std::as_const(files)) {
        // Loads the library; it stays loaded for the life of the process.
        QLibrary library(path);
        auto create = reinterpret_cast<CreatePixmapFn>(library.resolve("CreatePixmap"));
        auto enumerate = reinterpret_cast<EnumPixmapNamesFn>(library.resolve("EnumPixmapNames"));
        if (!create && !enumerate)
            qCWarning(lcModules, "Picture module %s not used: %s", qPrintable(path),
                      library.isLoaded() ? "no CreatePixmap or EnumPixmapNames entry"
                                         : qPrintable(library.errorString()));
        // The two entries are collected independently, so a library with just one of them is still
        // used for that one. A listed name therefore need not have a creator, nor a created
        // picture a listing.
        if (create)
            m_creators.append(create);
        if (enumerate)
            m_enumerators.append(enumerate);
    }
}

QPixmap* CPixmapManager::GetPixmap(const QString& name)
{
    if (QPixmap* cached = m_cache.value(name))
        return cached;
    // The first container that returns a picture wins, so load order decides between containers
    // that know the same name.
    for (CreatePixmapFn create : std::as_const(m_creators)) {
        if (QPixmap* pixmap = create(name)) {
            // The cache takes ownership here and the destructor deletes the picture, so a creator
            // must give up its pointer and not return it for a second name.
            m_cache.insert(name, pixmap);
            return pixmap;
        }
    }
    return MakePlaceholder(name);
}

QPixmap* CPixmapManager::MakePlaceholder(const QString& name)
{
    const QFont font(QStringLiteral("System"), 8, -1, false);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    // Before Load, or without a main window, the text is measured without a bound.
    QRect bounds;
    if (m_device)
        bounds = QRect(0, 0, m_device->width() - 1, m_device->height() - 1);
    const QRect textRect = QFontMetrics(font, m_device).boundingRect(bounds, flags, name);

    QPixmap picture(textRect.width(), textRect.height());
    // Text without extent gives a pixmap of zero size, which cannot be painted on.
    if (picture.isNull()) {
        if (!m_nullPicture)
            m_nullPicture = std::make_unique<QPixmap>();
        return m_nullPicture.get();
    }
    // A new pixmap has undefined content, so it is filled before the text is drawn.
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is copied below.
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(Qt::blue);
        painter.drawText(textRect, flags, name);
    }
    auto* pixmap = new QPixmap(picture);
    m_cache.insert(name, pixmap);
    return pixmap;
}

void CPixmapManager::EnumPixmapNames(const QString& pattern, QStringList* out)
{
    out->clear();
    // Built once for all containers; an invalid pattern gives an expression that matches nothing,
    // so `out` stays empty.
    const QRegularExpression expression = WildcardExpression(pattern);
    QStringList names;
    for (EnumPixmapNamesFn enumerate : std::as_const(m_enumerators)) {
        enumerate(&names);
        for (const QString& name : std::as_const(names)) {
            if (expression.match(name).hasMatch())
                out->append(name);
        }
    }
}
