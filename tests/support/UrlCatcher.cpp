/*
 * Registers itself as the desktop URL handler for one scheme and keeps the URLs in order.
 */
#include "UrlCatcher.h"

#include <QDesktopServices>

UrlCatcher::UrlCatcher(const QString& scheme, QObject* parent)
    : QObject(parent)
    , m_scheme(scheme)
{
    // Qt calls the slot by this name, so renaming Open means changing the string too.
    QDesktopServices::setUrlHandler(m_scheme, this, "Open");
}

UrlCatcher::~UrlCatcher()
{
    QDesktopServices::unsetUrlHandler(m_scheme);
}

void UrlCatcher::Open(const QUrl& url)
{
    m_urls.append(url);
}
