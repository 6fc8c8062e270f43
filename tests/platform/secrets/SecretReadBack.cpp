/*
 * Reads a key through the store and tells three outcomes apart: no value, a different value, and
 * the expected one.
 */
#include "SecretReadBack.h"

#include "SecretStore.h"

QString SecretReadBackFault(SecretStore* store, const QString& key, const QByteArray& secret)
{
    QString error;
    const std::optional<QByteArray> back = store->Read(key, &error);
    if (!back)
        return QStringLiteral("not read: ") + error;
    if (*back != secret)
        return QStringLiteral("read ") + QString::fromLatin1(back->toHex());
    return QString();
}
