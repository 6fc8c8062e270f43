/*
 * Decides whether a downloaded file is the one the release list describes. The first Check reads
 * and hashes the file, and the second compares size and signature, so a caller that already has
 * the digest can skip the reading. The size is compared first because it costs nothing, and a
 * wrong one ends the check before any hashing.
 */
#include "UpdateFileCheck.h"

#include "UpdateSignature.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>

UpdateFileCheck::Result UpdateFileCheck::Check(const QString& path, const FileEntry& entry, const QByteArray& publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != entry.size)
        return Result::WrongSize;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return Result::WrongSize;
    // After hashing, pos() is the number of bytes really read, so a file that changed its length
    // since the test above still fails.
    return Check(file.pos(), hash.result(), entry, publicKey);
}

UpdateFileCheck::Result UpdateFileCheck::Check(qint64 size, const QByteArray& sha256, const FileEntry& entry,
                                               const QByteArray& publicKey)
{
    if (size != entry.size)
        return Result::WrongSize;
    const QString name = entry.name.mid(entry.name.lastIndexOf(QLatin1Char('/')) + 1);
    // The digest comes from the received bytes and the rest from the list entry, so a change to
    // the name, version, size or contents makes the signature fail.
    const QByteArray statement = UpdateSignature::Statement(name, entry.version, entry.size, sha256);
    return UpdateSignature::Verify(publicKey, statement, entry.signature) ? Result::Good : Result::BadSignature;
}

QString UpdateFileCheck::FailureText(Result result, const QString& fileName)
{
    switch (result) {
    case Result::WrongSize:
        return tr("Размер файла \"%1\" не совпадает со списком релизов.").arg(fileName);
    case Result::BadSignature:
        return tr("Подпись файла \"%1\" неверна.").arg(fileName);
    case Result::Good:
        break;
    }
    return QString();
}
