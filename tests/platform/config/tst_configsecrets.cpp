// Secrets of a saved configuration: never in the file's bytes, back on load, kept in
// the system keyring when one runs (under tests/support/with-keyring.sh) and otherwise
// in the secret store's owner-only enciphered file.
#include "ConfigProgram.h"
#include "ConfigStorage.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISNMP.h"
#include "ISettings.h"
#include "ItemParams.h"
#include "SecretStore.h"
#include "TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Set by tests/support/with-keyring.sh: never the keyring of a desktop session.
const bool WithKeyring = qEnvironmentVariableIsSet("QUAXEL_TEST_KEYRING");

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Secrets()
{
    QStringList secrets;
    for (const QString& tag : {QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3")})
        for (const char* prefix : {"rcomm-", "wcomm-", "tcomm-", "authpw-", "privpw-"})
            secrets << QLatin1String(prefix) + tag;
    secrets << QStringLiteral("mailpw-z9");
    return secrets;
}

void AddMailGroup(IKernel* kernel)
{
    MailingParams mail;
    mail.serverAddress = QStringLiteral("127.0.0.1");
    mail.useLoginAndPassword = true;
    mail.login = QStringLiteral("noc");
    mail.password = QStringLiteral("mailpw-z9");
    kernel->SetMailingGroups({{QStringLiteral("noc"), mail}});
}

} // namespace

class TestConfigSecrets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void keptOutOfTheFile();
    void fileFromAnotherMachine();
    void crossedFileSendsNoSecret_data();
    void crossedFileSendsNoSecret();
};

void TestConfigSecrets::init()
{
    ConfigProgram::PrepareFolder(QString::fromLatin1(QTest::currentTestFunction()));
}

void TestConfigSecrets::keptOutOfTheFile()
{
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("secret.qxc"));
    QStringList described;
    {
        ConfigProgram program;
        program.Login(QStringLiteral("root"));
        program.BuildSampleMap();
        AddMailGroup(program.Kernel());
        described = program.Describe();
        program.Boxes().Clear();
        program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
        QVERIFY2(!program.BoxTexts().contains(QStringLiteral("конфигурации: ")), qPrintable(program.BoxTexts()));
        // The operator hears once where the secrets went when no keyring runs.
        QCOMPARE(program.BoxTexts().contains(ConfigProgram::FallbackFile()), !WithKeyring);
        program.Close();
    }
    const QByteArray bytes = Contents(path);
    QVERIFY(!bytes.isEmpty());
    for (const QString& secret : Secrets()) {
        QVERIFY2(described.join(u'\n').contains(secret), qPrintable(secret));
        QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(secret));
    }
    QCOMPARE(QFile::exists(ConfigProgram::FallbackFile()), !WithKeyring);
    if (!WithKeyring) {
        const QByteArray stored = Contents(ConfigProgram::FallbackFile());
        for (const QString& secret : Secrets())
            QVERIFY2(!stored.contains(secret.toUtf8()), qPrintable(secret));
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(ConfigProgram::FallbackFile()).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
    }

    // A restart loads the file at start and gets the secrets back from the store.
    ConfigProgram program;
    QCOMPARE(program.Describe(), described);
    QVERIFY(!program.BoxTexts().contains(ConfigProgram::FallbackFile()));
    program.Close();
}

void TestConfigSecrets::fileFromAnotherMachine()
{
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("copied.qxc"));
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    program.BuildSampleMap();
    AddMailGroup(kernel);
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);

    // This user's store has no entry for the file: as on a machine it was copied to.
    const QUuid id(QJsonDocument::fromJson(Contents(path)).object().value(QStringLiteral("secretsId")).toString());
    QVERIFY(!id.isNull());
    SecretStore store;
    QString error;
    QVERIFY2(store.Remove(ConfigStorage::SecretKey(id), &error), qPrintable(error));

    program.Boxes().Clear();
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
    QVERIFY2(program.BoxTexts().contains(QStringLiteral("не найдены в хранилище секретов")),
             qPrintable(program.BoxTexts()));
    IItemsContainer* items = kernel->GetItemsContainer();
    QCOMPARE(items->GetRootItem()->GetChildCount(), 1);
    ItemParams params;
    QVERIFY(items->GetItemParamsByUID(3, &params));
    QCOMPARE(params.name, QStringLiteral("sw-a"));
    QCOMPARE(params.readCommunity, QString());
    QCOMPARE(kernel->GetMailingGroups().value(QStringLiteral("noc")).password, QString());
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), path);
    program.Close();
}

void TestConfigSecrets::crossedFileSendsNoSecret_data()
{
    QTest::addColumn<bool>("moveAddress");
    QTest::addColumn<bool>("movePort");
    QTest::newRow("same place") << false << false;
    QTest::newRow("address moved") << true << false;
    QTest::newRow("port moved") << false << true;
}

void TestConfigSecrets::crossedFileSendsNoSecret()
{
    // A file that carries another file's secrets id (every file shows its own) and points
    // that file's device at a listener of the crafter's choosing.
    QFETCH(bool, moveAddress);
    QFETCH(bool, movePort);
    QUdpSocket listener;
    QVERIFY(listener.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    QUdpSocket closed;
    QVERIFY(closed.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const QString deviceAddress = moveAddress ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.2");
    const int devicePort = movePort ? closed.localPort() : listener.localPort();
    const QStringList secrets{QStringLiteral("victim-read-5e1"), QStringLiteral("victim-write-5e1")};

    const QString victim = QDir(TestPaths::Scratch()).filePath(QStringLiteral("victim.qxc"));
    const QString crafted = QDir(TestPaths::Scratch()).filePath(QStringLiteral("crafted.qxc"));
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    IItemsContainer* items = kernel->GetItemsContainer();
    ItemParams params;
    items->InitItemParams(&params, 1);
    params.name = QStringLiteral("core-sw");
    params.address = QHostAddress(deviceAddress);
    params.snmpPort = devicePort;
    params.readVersion = 1;
    params.readCommunity = secrets.at(0);
    params.writeCommunity = secrets.at(1);
    items->CreateItem(items->GetRootItem(), &params, true, true);
    AddMailGroup(kernel);
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), victim);

    QJsonObject root = QJsonDocument::fromJson(Contents(victim)).object();
    QJsonArray stored = root[QStringLiteral("items")].toArray();
    QJsonObject device = stored[0].toObject();
    device[QStringLiteral("address")] = QStringLiteral("127.0.0.2");
    device[QStringLiteral("snmpPort")] = listener.localPort();
    stored[0] = device;
    root[QStringLiteral("items")] = stored;
    {
        QFile file(crafted);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(root).toJson());
    }
    program.Boxes().Clear();
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), crafted);
    const bool moved = moveAddress || movePort;
    const quint64 uid = items->GetRootItem()->GetChild(0)->GetUID();
    QVERIFY(kernel->GetSNMP()->StartAsyncRead(uid, QStringLiteral("1.3.6.1.2.1.1.1.0"), 0, true));
    QTRY_VERIFY(listener.hasPendingDatagrams());
    QByteArray received;
    while (listener.hasPendingDatagrams())
        received += listener.receiveDatagram().data();
    // Where nothing moved the listener is the device itself: the request does carry its community.
    QCOMPARE(received.contains(secrets.at(0).toUtf8()), !moved);
    QVERIFY(!received.contains(secrets.at(1).toUtf8()));
    kernel->GetSNMP()->CancelAllRequests();
    // The operator hears which device lost its secrets.
    QCOMPARE(program.BoxTexts().contains(QStringLiteral("«core-sw» (127.0.0.2, порт %1)").arg(listener.localPort())),
             moved);

    // Saved, the crafted file gets an entry of its own: the victim's file keeps its secrets.
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), crafted);
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), victim);
    QVERIFY(items->GetItemParamsByUID(items->GetRootItem()->GetChild(0)->GetUID(), &params));
    QCOMPARE(params.readCommunity, secrets.at(0));
    QCOMPARE(params.writeCommunity, secrets.at(1));
    program.Close();
}

int main(int argc, char** argv)
{
    // Without the keyring run, no session bus: whatever runs on this machine stays out of
    // reach (the bus is otherwise also looked for in the runtime folder).
    QTemporaryDir runtime;
    if (!WithKeyring) {
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            qunsetenv(name);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    TestConfigSecrets test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_configsecrets.moc"
