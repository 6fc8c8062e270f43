// The secret store against a real Secret Service (gnome-keyring on a private bus).

#include "SecretFile.h"
#include "SecretFolder.h"
#include "SecretReadBack.h"
#include "SecretStore.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Has to match the service name of a default-constructed SecretStore: LookUp() searches by it, and
// entriesLeftInFile() files its entries under it.
const QString Service = QStringLiteral("Zelvane-group Quaxel");
const QString Key = QStringLiteral("network.qxn/17/community");

// What the keyring holds for the key, read by libsecret's own tool rather than by us.
std::optional<QByteArray> LookUp(const QString& key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {"lookup", "server", Service, "user", key});
    // A key that is not held ends the tool with a nonzero code. A timeout, a crash or a tool that
    // cannot start gives the same empty result, so absence here does not prove that the lookup
    // ran.
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

} // namespace

class TestSecretStoreKeyring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void absentKey();
    void heldByKeyring();
    void entriesLeftInFile();
};

void TestSecretStoreKeyring::initTestCase()
{
    // Never the keyring of the desktop session the test might be started from.
    QVERIFY2(qEnvironmentVariableIsSet("QUAXEL_TEST_KEYRING"), "run under tests/support/with-keyring.sh");
    // Checked at the start because LookUp() would report a missing tool as a missing secret.
    QVERIFY2(!QStandardPaths::findExecutable("secret-tool").isEmpty(), "secret-tool (libsecret-tools) is missing");
}

void TestSecretStoreKeyring::roundTrip_data()
{
    SecretFolder::AddSampleRows();
}

void TestSecretStoreKeyring::roundTrip()
{
    QFETCH(QByteArray, secret);
    SecretFolder folder;
    SecretStore store;
    QString error;
    QVERIFY2(store.Write(Key, secret, &error), qPrintable(error));
    // Without this check the test could pass on the file alone, since the fallback keeps the same
    // bytes.
    QVERIFY(!store.UsesFallback());

    QCOMPARE(SecretReadBackFault(&store, Key, secret), QString());
    SecretStore later;
    QCOMPARE(SecretReadBackFault(&later, Key, secret), QString());

    QVERIFY2(store.Remove(Key, &error), qPrintable(error));
    // Asked of the second store, which has read the secret before: it must not answer from a
    // remembered copy.
    QVERIFY(!later.Read(Key, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(!store.UsesFallback());
    // Neither the write nor the removal may leave a fallback file behind while the keyring works.
    QVERIFY(!QFile::exists(folder.DataPath()));
    QVERIFY(store.TakeFallbackNotice().isEmpty());
}

void TestSecretStoreKeyring::absentKey()
{
    SecretFolder folder;
    SecretStore store;
    // The old text proves that the error is cleared when the key is merely absent.
    QString error = "stale";
    QVERIFY(!store.Read("never written", &error));
    QVERIFY(error.isEmpty());
    QVERIFY2(store.Remove("never written", &error), qPrintable(error));
    QVERIFY(!store.UsesFallback());
}

void TestSecretStoreKeyring::heldByKeyring()
{
    SecretFolder folder;
    const QByteArray community = "Zq8-community-in-keyring";
    SecretStore store;
    QString error;
    QVERIFY2(store.Write(Key, community, &error), qPrintable(error));
    QVERIFY(!store.UsesFallback());
    const std::optional<QByteArray> held = LookUp(Key);
    QVERIFY(held);
    // The keyring holds the secret as Base64 text, so the tool's output is decoded before it is
    // compared.
    QCOMPARE(QByteArray::fromBase64(*held), community);
    QVERIFY(!QFile::exists(folder.DataPath()));
    QVERIFY(!QFile::exists(folder.KeyPath()));

    QVERIFY2(store.Remove(Key, &error), qPrintable(error));
    // Confirms the removal in the keyring itself and not just through the store.
    QVERIFY(!LookUp(Key));
}

// Follows secrets from a fallback file to a working keyring: they stay readable, move when written
// again, and can be removed from the file.
void TestSecretStoreKeyring::entriesLeftInFile()
{
    SecretFolder folder;
    QString error;
    // Kept while no keyring ran.
    const SecretFile file(folder.StoreFolder());
    bool created = false;
    QVERIFY2(file.Update(
                 [](SecretEntries& entries) {
                     entries.Set(Service, Key, "from the file");
                     entries.Set(Service, "only in file", "old");
                     return true;
                 },
                 &created, &error),
             qPrintable(error));

    SecretStore store;
    // The keyring lacks this key, so the store looks in the file. That alone does not count as
    // using the fallback.
    QCOMPARE(store.Read(Key, &error).value_or("?"), QByteArray("from the file"));
    QVERIFY(!store.UsesFallback());

    // Written again, the secret moves to the keyring and leaves the file.
    QVERIFY2(store.Write(Key, "in the keyring", &error), qPrintable(error));
    // A missing secret would decode from "?" to nothing and fail the comparison.
    QCOMPARE(QByteArray::fromBase64(LookUp(Key).value_or("?")), QByteArray("in the keyring"));
    std::optional<SecretEntries> left = file.Load(&error);
    QVERIFY2(left, qPrintable(error));
    // A copy left here would return with its old value once the keyring entry is removed, since
    // reads also look in the file.
    QVERIFY(!left->Find(Service, Key));
    QCOMPARE(store.Read(Key, &error).value_or("?"), QByteArray("in the keyring"));

    // Removal has to reach entries that the keyring has never held.
    QVERIFY2(store.Remove("only in file", &error), qPrintable(error));
    left = file.Load(&error);
    QVERIFY2(left, qPrintable(error));
    QVERIFY(!left->Find(Service, "only in file"));
    QVERIFY(!store.Read("only in file", &error));
    QVERIFY(store.TakeFallbackNotice().isEmpty());
    // The keyring is not part of the temporary folder, so this entry would outlive the test.
    QVERIFY2(store.Remove(Key, &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestSecretStoreKeyring)

#include "tst_SecretStoreKeyring.moc"
