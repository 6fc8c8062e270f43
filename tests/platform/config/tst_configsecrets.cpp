// Secrets of a saved configuration: never in the file's bytes, back on load, kept in
// the system keyring when one runs (under tests/support/with-keyring.sh) and otherwise
// in the secret store's owner-only enciphered file.
#include "ConfigProgram.h"
#include "ConfigStorage.h"
#include "HostileText.h"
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

// The id of the secret store entry that a saved file names.
QUuid SecretsId(const QString& path)
{
    return QUuid(QJsonDocument::fromJson(Contents(path)).object().value(QStringLiteral("secretsId")).toString());
}

// The sample map with a mail group, saved to the file; the id of its entry.
QUuid SaveSample(ConfigProgram* program, const QString& path)
{
    program->BuildSampleMap();
    AddMailGroup(program->Kernel());
    program->Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
    return SecretsId(path);
}

// Takes the row of device 4, and those of the mail groups when asked, out of the store
// entry of a saved file, as a store restored from an older backup would have it.
void DropStoredRows(const QUuid& id, bool mailToo)
{
    SecretStore store;
    QString error;
    const std::optional<QByteArray> stored = store.Read(ConfigStorage::SecretKey(id), &error);
    QVERIFY2(stored, qPrintable(error));
    QJsonObject entry = QJsonDocument::fromJson(*stored).object();
    QJsonObject items = entry[QStringLiteral("items")].toObject();
    QVERIFY(items.contains(QStringLiteral("4")));
    items.remove(QStringLiteral("4"));
    entry[QStringLiteral("items")] = items;
    if (mailToo)
        entry[QStringLiteral("mail")] = QJsonObject();
    QVERIFY(store.Write(ConfigStorage::SecretKey(id), QJsonDocument(entry).toJson(), &error));
}

// The row of the consent dialog for the mail group whose recipients a file changed.
QStringList RecipientsRow()
{
    QStringList cells;
    for (const char* cell : {"noc", "127.0.0.1:25", "noc", "noc@example.net", "collector@example.org"})
        cells << ConsentField(QLatin1String(cell));
    return {cells.join(QStringLiteral(" | "))};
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
    void copiedFileKeepsTheOriginal();
    void missingRowsNamed();
    void missingRowsNamedAsText();
    void mailPasswordBoundToItsGroup_data();
    void mailPasswordBoundToItsGroup();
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
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("saved.qxc"));
    const QString copy = QDir(TestPaths::Scratch()).filePath(QStringLiteral("copied.qxc"));
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    const QUuid id = SaveSample(&program, path);
    QVERIFY(QFile::copy(path, copy));

    // This user's store has no entry for the file: as on a machine it was copied to.
    QVERIFY(!id.isNull());
    SecretStore store;
    QString error;
    QVERIFY2(store.Remove(ConfigStorage::SecretKey(id), &error), qPrintable(error));

    program.Boxes().Clear();
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), copy);
    // Every device and group that had secrets is named.
    const QString told = program.BoxTexts();
    for (const char* lost :
         {"В хранилище секретов нет сообществ и паролей, с которыми были сохранены: ", "«sw-a» (127.0.0.1)",
          "«sw-b» (127.0.0.1)", "«sw-c» (127.0.0.1)", "группа рассылки «noc»", "Введите их заново."})
        QVERIFY2(told.contains(QString::fromUtf8(lost)), qPrintable(told));
    IItemsContainer* items = kernel->GetItemsContainer();
    QCOMPARE(items->GetRootItem()->GetChildCount(), 1);
    ItemParams params;
    QVERIFY(items->GetItemParamsByUID(3, &params));
    QCOMPARE(params.name, QStringLiteral("sw-a"));
    QCOMPARE(params.readCommunity, QString());
    QCOMPARE(kernel->GetMailingGroups().value(QStringLiteral("noc")).password, QString());
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), copy);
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

void TestConfigSecrets::copiedFileKeepsTheOriginal()
{
    // A copy of a file is edited and saved: the original keeps its own secrets, also those
    // of a device that the copy deleted.
    const QString original = QDir(TestPaths::Scratch()).filePath(QStringLiteral("plant.qxc"));
    const QString copy = QDir(TestPaths::Scratch()).filePath(QStringLiteral("plant-copy.qxc"));
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    IItemsContainer* items = kernel->GetItemsContainer();
    const QUuid originalId = SaveSample(&program, original);
    const QStringList described = program.Describe();
    QVERIFY(QFile::copy(original, copy));

    program.Boxes().Clear();
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), copy);
    // The copy brings the secrets along, without a word.
    QCOMPARE(program.Describe(), described);
    QCOMPARE(program.BoxTexts(), QString());
    ItemParams params;
    QVERIFY(items->GetItemParamsByUID(3, &params));
    QCOMPARE(params.name, QStringLiteral("sw-a"));
    items->GetItemByUID(3)->SetReadCommunity(QStringLiteral("changed-in-the-copy"));
    QVERIFY(items->GetItemParamsByUID(4, &params));
    QCOMPARE(params.name, QStringLiteral("sw-b"));
    items->SelectByUID(4);
    items->DeleteSelected();
    QVERIFY(!items->GetItemByUID(4));
    MailingParams mail = kernel->GetMailingParams(QStringLiteral("noc"));
    mail.password = QStringLiteral("changed-mail-password");
    kernel->SetMailingGroups({{QStringLiteral("noc"), mail}});
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), copy);
    QVERIFY(SecretsId(copy) != originalId);
    QCOMPARE(SecretsId(original), originalId);

    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), original);
    QCOMPARE(program.BoxTexts(), QString());
    QCOMPARE(program.Describe(), described);

    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), copy);
    QCOMPARE(program.BoxTexts(), QString());
    QVERIFY(items->GetItemParamsByUID(3, &params));
    QCOMPARE(params.readCommunity, QStringLiteral("changed-in-the-copy"));
    QCOMPARE(params.writeCommunity, QStringLiteral("wcomm-a1"));
    QVERIFY(!items->GetItemByUID(4));
    QCOMPARE(kernel->GetMailingParams(QStringLiteral("noc")).password, QStringLiteral("changed-mail-password"));
    program.Close();
}

void TestConfigSecrets::missingRowsNamed()
{
    // The entry lost the rows of a device and of a mail group (a store restored from an
    // older backup, an entry written over before copies had entries of their own).
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("rows.qxc"));
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    const QUuid id = SaveSample(&program, path);
    DropStoredRows(id, true);
    if (QTest::currentTestFailed())
        return;

    program.Boxes().Clear();
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
    QVERIFY2(program.BoxTexts().contains(QStringLiteral("В хранилище секретов нет сообществ и паролей, с которыми "
                                                        "были сохранены: «sw-b» (127.0.0.1), группа рассылки «noc». "
                                                        "Введите их заново.")),
             qPrintable(program.BoxTexts()));
    ItemParams params;
    QVERIFY(kernel->GetItemsContainer()->GetItemParamsByUID(3, &params));
    QCOMPARE(params.readCommunity, QStringLiteral("rcomm-a1"));
    program.Close();
}

void TestConfigSecrets::missingRowsNamedAsText()
{
    // A file names its devices: markup in a name is shown, never loaded.
    HostileText hostile;
    QVERIFY(hostile.IsValid());
    for (const QString& name : hostile.Texts(QStringLiteral("sw-b"))) {
        const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("named.qxc"));
        ConfigProgram program;
        program.Login(QStringLiteral("root"));
        program.BuildSampleMap();
        program.Kernel()->GetItemsContainer()->GetItemByUID(4)->SetName(name);
        program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
        DropStoredRows(SecretsId(path), false);
        if (QTest::currentTestFailed())
            return;

        program.Boxes().Clear();
        program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
        QVERIFY2(!hostile.PipeOpened(), qPrintable(name));
        const QList<ModalBoxAnswerer::Seen>& seen = program.Boxes().SeenBoxes();
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen.first().text.contains(QStringLiteral("«%1» (127.0.0.1)").arg(name)),
                 qPrintable(seen.first().text));
        QCOMPARE(seen.first().textFormat, Qt::PlainText);
        // The next round starts from an empty map, not from this file.
        program.Kernel()->GetSettings()->SetLastConfigFileName(QString());
        program.Close();
    }
}

void TestConfigSecrets::mailPasswordBoundToItsGroup_data()
{
    // What the file changes in the group and to what; who logs in; the answer; the password
    // the group has; how the report names a group whose password stays behind.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("moved");
    QTest::newRow("login") << "login" << QJsonValue("other") << "root" << true << false
                           << "группа рассылки «noc» (127.0.0.1, порт 25, логин «other»)";
    QTest::newRow("server") << "server" << QJsonValue("127.0.0.2") << "root" << true << false
                            << "группа рассылки «noc» (127.0.0.2, порт 25, логин «noc»)";
    QTest::newRow("port") << "port" << QJsonValue(2525) << "root" << true << false
                          << "группа рассылки «noc» (127.0.0.1, порт 2525, логин «noc»)";
    QTest::newRow("recipients allowed") << "to" << QJsonValue("collector@example.org") << "root" << true << true
                                        << QString();
    QTest::newRow("recipients refused") << "to" << QJsonValue("collector@example.org") << "root" << false << false
                                        << QString();
    QTest::newRow("recipients, senior operator")
        << "to" << QJsonValue("collector@example.org") << "senior" << true << false << QString();
}

void TestConfigSecrets::mailPasswordBoundToItsGroup()
{
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QString, user);
    QFETCH(bool, allow);
    QFETCH(bool, applied);
    QFETCH(QString, moved);
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("mail.qxc"));
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    MailingParams mail;
    mail.serverAddress = QStringLiteral("127.0.0.1");
    mail.useLoginAndPassword = true;
    mail.login = QStringLiteral("noc");
    mail.password = QStringLiteral("mailpw-z9");
    mail.toAddress = QStringLiteral("noc@example.net");
    kernel->SetMailingGroups({{QStringLiteral("noc"), mail}});
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);

    // The same file, with one field of the group changed.
    QJsonObject root = QJsonDocument::fromJson(Contents(path)).object();
    QJsonArray groups = root[QStringLiteral("mailingGroups")].toArray();
    QJsonObject group = groups[0].toObject();
    QVERIFY(group.contains(field));
    group[field] = value;
    groups[0] = group;
    root[QStringLiteral("mailingGroups")] = groups;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    file.close();

    program.Login(user);
    program.Boxes().Clear();
    ConfigProgram::Consent consent;
    program.AnswerConsent(allow, &consent);
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
    const bool asked = field == QStringLiteral("to") && user == QStringLiteral("root");
    QCOMPARE(consent.shown, asked ? 1 : 0);
    program.ForgetDialogHandlers();
    if (asked) {
        QCOMPARE(consent.title, QStringLiteral("Получатели писем из файла конфигурации"));
        QCOMPARE(consent.rows, RecipientsRow());
    }
    QCOMPARE(program.BoxTexts().contains(QStringLiteral("группа рассылки «noc»")), !moved.isEmpty());
    if (!moved.isEmpty())
        QVERIFY2(program.BoxTexts().contains(moved), qPrintable(program.BoxTexts()));
    QCOMPARE(kernel->GetMailingParams(QStringLiteral("noc")).password,
             applied ? QStringLiteral("mailpw-z9") : QString());
    if (user != QStringLiteral("senior"))
        return program.Close();

    // Saved while the question waits, the password stays bound to the old recipients; an
    // administrator's login later asks, and once allowed and saved it is not asked again.
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
    program.Login(QStringLiteral("root"), &consent, true);
    QCOMPARE(consent.shown, 1);
    QCOMPARE(consent.rows, RecipientsRow());
    QCOMPARE(kernel->GetMailingParams(QStringLiteral("noc")).password, QStringLiteral("mailpw-z9"));
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
    QCOMPARE(kernel->GetMailingParams(QStringLiteral("noc")).password, QStringLiteral("mailpw-z9"));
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
