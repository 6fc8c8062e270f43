/*
 * Redirects the user's config folder through the environment for the lifetime of one object, and
 * gives tests raw access to the files below it. The constructor saves the old variable before
 * replacing it, and the destructor puts it back, so a store has to be used while the object is
 * alive.
 */
#include "SecretFolder.h"

#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

SecretFolder::SecretFolder()
    : m_dir((TestPaths::Scratch().isEmpty() ? QDir::tempPath() : TestPaths::Scratch()) + "/config-XXXXXX")
    , m_previous(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

SecretFolder::~SecretFolder()
{
    // A variable that was unset comes back empty, which the XDG rules treat alike.
    qputenv("XDG_CONFIG_HOME", m_previous);
}

QString SecretFolder::StoreFolder() const
{
    return m_dir.filePath("Zelvane-group");
}

QString SecretFolder::DataPath() const
{
    return StoreFolder() + "/Quaxel-secrets.dat";
}

QString SecretFolder::KeyPath() const
{
    return StoreFolder() + "/Quaxel-secrets.key";
}

QByteArray SecretFolder::Contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SecretFolder::Overwrite(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(contents), contents.size());
}

int SecretFolder::Mode(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type: 0100600 becomes 0600.
    return int(info.st_mode & 07777);
}

void SecretFolder::AddSampleRows()
{
    QTest::addColumn<QByteArray>("secret");
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    QByteArray longValue;
    // The numbers 0 to 19999 join into 88890 bytes.
    for (int i = 0; i < 20000; ++i)
        longValue.append(QByteArray::number(i));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("every byte value") << everyByte;
    QTest::newRow("long value") << longValue;
    QTest::newRow("UTF-8 text") << QStringLiteral("пароль «Сеть-1» ☃ €").toUtf8();
}
