// The secret store with no session bus, hence no keyring: the enciphered owner-only file.

#include "SecretFolder.h"
#include "SecretReadBack.h"
#include "SecretStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

namespace {

const QString Key = QStringLiteral("network.qxn/17/community");

// Ways to spoil the stored file or its key between writing and reading. damaged_data() pairs each
// with the message it must cause, and damaged() carries it out.
enum class Damage
{
    FlipByte,
    CutHeader,
    CutData,
    WrongMagic,
    NewerVersion,
    NoKey,
    ShortKey,
    OtherKey
};

} // namespace

// Lets the enum travel through a test table column and QFETCH.
Q_DECLARE_METATYPE(Damage)

class TestSecretStoreFallback : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void absentKey();
    void ownerOnlyAndEnciphered();
    void noticeOnce();
    void sharedFile();
    void damaged_data();
    void damaged();
    void diskFullKeepsFile();
};

void TestSecretStoreFallback::roundTrip_data()
{
    SecretFolder::AddSampleRows();
}

void TestSecretStoreFallback::roundTrip()
{
    QFETCH(QByteArray, secret);
    SecretFolder folder;
    SecretStore store;
    QString error;
    QVERIFY2(store.Write(Key, secret, &error), qPrintable(error));
    QVERIFY(store.UsesFallback());
    QCOMPARE(store.FallbackLocation(), folder.DataPath());

    QCOMPARE(SecretReadBackFault(&store, Key, secret), QString());
    // A second store has not seen the write, so its answer has to come from the file and not from
    // anything the first one remembers.
    SecretStore later;
    QCOMPARE(SecretReadBackFault(&later, Key, secret), QString());

    QVERIFY2(store.Remove(Key, &error), qPrintable(error));
    QVERIFY(!store.Read(Key, &error));
    // No value with an empty error means that the key is absent; a failure fills in the error. The
    // checks after a removal rely on this difference.
    QVERIFY(error.isEmpty());
    QVERIFY(!later.Read(Key, &error));
    QVERIFY(error.isEmpty());
}

void TestSecretStoreFallback::absentKey()
{
    SecretFolder folder;
    SecretStore store;
    // The old text shows that Read() clears the error and does not merely leave it alone.
    QString error = "stale";
    QVERIFY(!store.Read(Key, &error));
    QVERIFY(error.isEmpty());
    QVERIFY2(store.Remove(Key, &error), qPrintable(error));
    // Reading or removing an absent key must not create the file, nor give the user a notice about
    // it.
    QVERIFY(!QFile::exists(folder.DataPath()));
    QVERIFY(store.TakeFallbackNotice().isEmpty());

    // From here on the file exists, so the same questions are answered by looking through its
    // entries instead of by its absence.
    QVERIFY2(store.Write("other", "value", &error), qPrintable(error));
    QVERIFY(!store.Read(Key, &error));
    QVERIFY(error.isEmpty());
    QVERIFY2(store.Remove(Key, &error), qPrintable(error));
    QCOMPARE(store.Read("other", &error).value_or(QByteArray()), QByteArray("value"));
    // A null error pointer is allowed.
    QVERIFY(!store.Read(Key));
}

void TestSecretStoreFallback::ownerOnlyAndEnciphered()
{
    SecretFolder folder;
    const QByteArray community = "Zq8-community-NOT-IN-CLEAR";
    const QByteArray password = QStringLiteral("Пароль-SNMPv3-секрет").toUtf8();
    SecretStore store;
    QString error;
    QVERIFY2(store.Write(Key, community, &error), qPrintable(error));
    QVERIFY2(store.Write("network.qxn/17/authPassword", password, &error), qPrintable(error));

    // Mode() also returns the set-id and sticky bits, so this comparison rejects those along with
    // access for the group or others.
    QCOMPARE(SecretFolder::Mode(folder.DataPath()), 0600);
    QCOMPARE(SecretFolder::Mode(folder.KeyPath()), 0600);
    const QByteArray data = SecretFolder::Contents(folder.DataPath());
    const QByteArray key = SecretFolder::Contents(folder.KeyPath());
    QCOMPARE(key.size(), 32);
    // Neither secret may appear as plain bytes in either file.
    for (const QByteArray& secret : {community, password}) {
        QVERIFY(!data.contains(secret));
        QVERIFY(!key.contains(secret));
    }
    // Only the enciphered file and its key (and the lock) stand in the folder.
    const QStringList names = QDir(folder.StoreFolder()).entryList(QDir::Files | QDir::Hidden);
    // entryList() sorts by name, which makes the order of this list fixed.
    QCOMPARE(names, QStringList({"Quaxel-secrets.dat", "Quaxel-secrets.key"}));
}

void TestSecretStoreFallback::noticeOnce()
{
    SecretFolder folder;
    SecretStore store;
    QString error;
    QVERIFY(!store.Read(Key, &error));
    // A read that stores nothing gives no cause for a notice.
    QVERIFY(store.TakeFallbackNotice().isEmpty());

    QVERIFY2(store.Write(Key, "public", &error), qPrintable(error));
    // Taking the notice also clears it: the next call returns an empty string, and a second write
    // does not bring it back.
    const QString notice = store.TakeFallbackNotice();
    QVERIFY(notice.contains(QDir::toNativeSeparators(folder.DataPath())));
    QVERIFY(notice.contains(QStringLiteral("Связка ключей системы недоступна")));
    QVERIFY(store.TakeFallbackNotice().isEmpty());
    QVERIFY2(store.Write("second", "private", &error), qPrintable(error));
    QVERIFY(store.TakeFallbackNotice().isEmpty());

    // A new store that finds the file already in place stays silent, even on its own first write.
    SecretStore later;
    QVERIFY2(later.Write("third", "x", &error), qPrintable(error));
    QVERIFY(later.TakeFallbackNotice().isEmpty());
}

void TestSecretStoreFallback::sharedFile()
{
    SecretFolder folder;
    SecretStore first;
    SecretStore second;
    // Another service name in the same file. Its key "a" must stay apart from the key "a" of the
    // default service, both when written and when removed.
    SecretStore updates(QStringLiteral("Zelvane-group Quaxel updates"));
    QString error;
    QVERIFY2(first.Write("a", "1", &error), qPrintable(error));
    QVERIFY2(second.Write("b", "2", &error), qPrintable(error));
    QVERIFY2(updates.Write("a", "ftp", &error), qPrintable(error));
    // The first store writes again after two others changed the file. If it wrote back a list
    // remembered from its first write, "b" and the other service's "a" would be lost.
    QVERIFY2(first.Write("c", "3", &error), qPrintable(error));

    SecretStore reader;
    QCOMPARE(reader.Read("a", &error).value_or("?"), QByteArray("1"));
    QCOMPARE(reader.Read("b", &error).value_or("?"), QByteArray("2"));
    QCOMPARE(reader.Read("c", &error).value_or("?"), QByteArray("3"));
    QCOMPARE(SecretStore(QStringLiteral("Zelvane-group Quaxel updates")).Read("a").value_or("?"), QByteArray("ftp"));
    QVERIFY2(updates.Remove("a", &error), qPrintable(error));
    // Removing the other service's "a" leaves this one in place.
    QCOMPARE(reader.Read("a", &error).value_or("?"), QByteArray("1"));
}

void TestSecretStoreFallback::damaged_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");
    // Shared by the rows where the header still reads well and the key has its full length, so
    // that authentication alone can tell that something is wrong.
    const QString forged = QStringLiteral("проверка подлинности не пройдена");
    QTest::newRow("flipped byte") << Damage::FlipByte << forged;
    QTest::newRow("cut inside the header") << Damage::CutHeader << QStringLiteral("файл обрезан");
    QTest::newRow("cut inside the data") << Damage::CutData << forged;
    QTest::newRow("wrong magic") << Damage::WrongMagic << QStringLiteral("неверная сигнатура");
    QTest::newRow("newer version") << Damage::NewerVersion << QStringLiteral("более новой версией");
    QTest::newRow("missing key file") << Damage::NoKey << QStringLiteral("не найден");
    QTest::newRow("short key file") << Damage::ShortKey << QStringLiteral("Ключ файла секретов");
    QTest::newRow("another key") << Damage::OtherKey << forged;
}

// Writes two secrets, spoils the file or the key, then checks that reading, writing and removing
// all fail with the expected reason and leave both files exactly as they were.
void TestSecretStoreFallback::damaged()
{
    QFETCH(Damage, damage);
    QFETCH(QString, reason);
    SecretFolder folder;
    QString error;
    {
        // The inner scope ends this store before its files are changed, so the one made below
        // starts from the damaged state.
        SecretStore store;
        QVERIFY2(store.Write(Key, "kept", &error), qPrintable(error));
        QVERIFY2(store.Write("other", "also kept", &error), qPrintable(error));
    }
    QByteArray data = SecretFolder::Contents(folder.DataPath());
    QByteArray key = SecretFolder::Contents(folder.KeyPath());
    switch (damage) {
    case Damage::FlipByte:
        // Flips a single bit in the middle byte and keeps the length.
        data[data.size() / 2] = char(data[data.size() / 2] ^ 0x10);
        break;
    case Damage::CutHeader:
        // Fourteen bytes keep the places changed by the magic and version cases, at 0 and 9, but
        // not the whole header.
        data.truncate(14);
        break;
    case Damage::CutData:
        data.chop(5);
        break;
    case Damage::WrongMagic:
        data[0] = 'X';
        break;
    case Damage::NewerVersion:
        // Raises the version by one, which has to be reported as a newer format and not as damage.
        data[9] = char(data[9] + 1);
        break;
    case Damage::NoKey:
        QVERIFY(QFile::remove(folder.KeyPath()));
        // Contents() returns nothing for a missing file, so an empty key fits the comparison at
        // the end.
        key.clear();
        break;
    case Damage::ShortKey:
        // Leaves 31 of the 32 bytes.
        key.chop(1);
        break;
    case Damage::OtherKey:
        // Still 32 bytes long, so the length check passes and the mismatch shows up when the data
        // is authenticated.
        key[0] = char(key[0] ^ 1);
        break;
    }
    SecretFolder::Overwrite(folder.DataPath(), data);
    // Overwrite() would create the missing key file again.
    if (damage != Damage::NoKey)
        SecretFolder::Overwrite(folder.KeyPath(), key);

    SecretStore store;
    QVERIFY(!store.Read(Key, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(folder.StoreFolder())), qPrintable(error));
    // A write that took the unreadable file for an empty one would replace it and lose both
    // secrets.
    QVERIFY(!store.Write("new", "would replace the file", &error));
    QVERIFY(error.contains(reason));
    QVERIFY(!store.Remove(Key, &error));
    QVERIFY(error.contains(reason));
    QVERIFY(store.TakeFallbackNotice().isEmpty());

    QCOMPARE(SecretFolder::Contents(folder.DataPath()), data);
    // A missing key must not be made anew either: the existing data could not be read with it.
    QCOMPARE(QFile::exists(folder.KeyPath()), damage != Damage::NoKey);
    QCOMPARE(SecretFolder::Contents(folder.KeyPath()), key);
}

// A disk that fills up during a write must leave the previous file as it was.
void TestSecretStoreFallback::diskFullKeepsFile()
{
    SecretFolder folder;
    SecretStore store;
    QString error;
    QVERIFY2(store.Write(Key, "public", &error), qPrintable(error));
    const QByteArray before = SecretFolder::Contents(folder.DataPath());

    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error that the store can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Leaves 1024 bytes of growth, too little for the 8192-byte secret below.
    small.rlim_cur = rlim_t(before.size() + 1024);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because a failing QVERIFY would return here with the
    // limit still in force for the tests that follow.
    const bool written = store.Write("large", QByteArray(8192, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(SecretFolder::Contents(folder.DataPath()), before);
    // The store that met the error must still be usable, not just the file.
    QCOMPARE(store.Read(Key, &error), std::optional<QByteArray>("public"));
}

// A main of its own, since the environment has to be ready before the application object and any
// store exist. DISPLAY goes too, because D-Bus can find or launch a session bus through X11.
int main(int argc, char** argv)
{
    // No session bus: the keyring cannot be reached, whatever runs on this machine
    // (the bus is otherwise also looked for in the runtime folder).
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        qunsetenv(name);
    // Declared first, so the empty runtime folder lasts until all tests have run.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCoreApplication app(argc, argv);
    TestSecretStoreFallback test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SecretStoreFallback.moc"
