/*
 * Sets up the test host and its helpers for parsing documents and writing files. The kernel
 * receives the addresses of members of the same host, so it must not be used after the host is
 * gone.
 */
#include "BrenvikHost.h"

#include "DefinitionParser.h"
#include "MibFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

BrenvikHost::BrenvikHost()
{
    MibFixture::Load(&smi);
    kernel.smiData = &smi;
    kernel.hubnames = &hubnames;
}

int BrenvikHost::Parse(CViewDocument* document, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return DefinitionParser::Parse(document, &buffer);
}

bool BrenvikHost::WriteFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    // The target changes only on commit, so a short write leaves it as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool BrenvikHost::WriteBitmap(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "BMP");
}
