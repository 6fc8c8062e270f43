#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// Takes the URLs of one scheme that the program hands to the desktop's URL opener, so a
// test sees them and no outside program starts. The handler goes when the catcher does.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    explicit UrlCatcher(const QString& scheme, QObject* parent = nullptr);
    ~UrlCatcher() override;

    const QList<QUrl>& Urls() const { return m_urls; }
    void Clear() { m_urls.clear(); }

public slots:
    void Open(const QUrl& url);

private:
    QString m_scheme;
    QList<QUrl> m_urls;
};
