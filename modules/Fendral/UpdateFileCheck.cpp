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
    if (!hash.addData(&file) || file.pos() != entry.size)
        return Result::WrongSize;
    const QString name = entry.name.mid(entry.name.lastIndexOf(QLatin1Char('/')) + 1);
    const QByteArray statement = UpdateSignature::Statement(name, entry.version, entry.size, hash.result());
    return UpdateSignature::Verify(publicKey, statement, entry.signature) ? Result::Good : Result::BadSignature;
}
