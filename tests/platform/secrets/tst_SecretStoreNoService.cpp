// The secret store on a session bus where no Secret Service answers: the enciphered file.

#include "BareSessionBus.h"
#include "SecretFolder.h"
#include "SecretStore.h"

#include <QFile>
#include <QtTest>

class TestSecretStoreNoService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();

private:
    // A member, so that the daemon keeps running through all rows and stops with the test object.
    BareSessionBus m_bus;
};

void TestSecretStoreNoService::initTestCase()
{
    const QString address = m_bus.Start();
    QVERIFY2(!address.isEmpty(), "dbus-daemon did not start");
    // Has to be set before the first store is made, or the store would look for another bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
}

void TestSecretStoreNoService::roundTrip_data()
{
    SecretFolder::AddSampleRows();
}

void TestSecretStoreNoService::roundTrip()
{
    QFETCH(QByteArray, secret);
    SecretFolder folder;
    SecretStore store;
    QString error;
    QVERIFY2(store.Write("network.qxn/2/privPassword", secret, &error), qPrintable(error));
    QVERIFY(store.UsesFallback());
    QVERIFY(QFile::exists(folder.DataPath()));
    // Expected in every row, since each has a fresh folder in which this write creates the file.
    QVERIFY(!store.TakeFallbackNotice().isEmpty());
    // A second store has to reach the same file on its own, with the bus up and still no service
    // on it.
    SecretStore later;
    const std::optional<QByteArray> back = later.Read("network.qxn/2/privPassword", &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(*back, secret);
    QVERIFY(later.UsesFallback());
}

QTEST_GUILESS_MAIN(TestSecretStoreNoService)

#include "tst_SecretStoreNoService.moc"
