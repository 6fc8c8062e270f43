/*
 * Passes each block on to a QSaveFile and, once accepted, into the hash and byte count, so both
 * describe exactly the bytes Commit() will keep.
 */
#include "DownloadFile.h"

#include <QFileInfo>

namespace {

QString TargetPath(const QString& folder, const QString& name)
{
    // "../Windows_exe/a.exe" gives "a.exe"; without a slash the index is -1 and the whole name
    // stays.
    const QString fileName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return folder + separator + fileName;
}

} // namespace

DownloadFile::DownloadFile(const QString& folder, const QString& name)
    : m_file(TargetPath(folder, name))
    , m_hash(QCryptographicHash::Sha256)
{
}

bool DownloadFile::open(OpenMode mode)
{
    if (mode != WriteOnly || !QFileInfo(QFileInfo(m_file.fileName()).path()).isDir())
        return false;
    // A half-written file never replaces the older one: QSaveFile writes beside it.
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(WriteOnly))
        return false;
    return QIODevice::open(mode);
}

bool DownloadFile::Commit()
{
    close();
    return m_file.commit();
}

qint64 DownloadFile::readData(char*, qint64)
{
    return -1;
}

qint64 DownloadFile::writeData(const char* data, qint64 size)
{
    const qint64 written = m_file.write(data, size);
    // A short write counts as failure; FtpConnection::OnData() then stops the transfer.
    if (written != size)
        return -1;
    m_hash.addData(QByteArrayView(data, size));
    m_received += size;
    return size;
}
