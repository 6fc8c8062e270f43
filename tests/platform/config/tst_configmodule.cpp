// The configuration plug-in in the real program: save, new and load give back the same
// map and settings; a bad file or a failed write leaves everything as it was; the
// program's own start-up and exit triggers load and save it for every role.
#include "CItemsContainer.h"
#include "CMainWindow.h"
#include "ConfigProgram.h"
#include "HostileText.h"
#include "IEventTypes.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISNMPcHubnames.h"
#include "ISettings.h"
#include "ItemParams.h"
#include "ScreenShot.h"
#include "TestPaths.h"
#include "WindowGeometry.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QToolBar>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <limits>

namespace {

// Only joins the name to the scratch folder. Nothing is created, so a path from here may point to
// a file that does not exist yet.
QString ScratchFile(const QString& name)
{
    return QDir(TestPaths::Scratch()).filePath(name);
}

// Gives an empty array both for a file that cannot be opened and for an empty one. A caller that
// needs the difference has to check: refusedFile and interruptedSave test the size of what they
// read before they build on it.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file. It has to return void, because QVERIFY and QCOMPARE leave the enclosing
// function with a plain return; a failure here marks the test as failed, but the caller still goes
// on with its next line.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Both names have to be event types that the program's loaded MIB modules define, since the tests
// look them up and check that they are found. PollBad carries the settings under test; PollGood
// serves commandLinesFromFile as a second event that the configuration file does not change.
const QString PollBad = QStringLiteral("zelvaneQuaxelEventPollBad");
const QString PollGood = QStringLiteral("zelvaneQuaxelEventPollGood");

// Operator's settings on two event types, the priorities and a mailing group.
void ChangeEventSettings(IKernel* kernel)
{
    // The properties are read before they are changed, so the fields not named here keep the
    // values the type already had. The priorities set here are relied on elsewhere: 2 for PollBad
    // in autoSaveAtExit and 4 for "default" in eventSettingsSurviveMibReload.
    IEventTypes* types = kernel->GetEventTypes();
    EventTypeProperties bad{QString(), QString()};
    QVERIFY(types->GetEventTypeProperties(PollBad, &bad));
    bad.priority = 2;
    bad.beep = true;
    bad.loggingPolicy = 3;
    bad.userRules = EventLoggingRules{2, true, 1, false};
    bad.sendMail = true;
    bad.mailingGroup = QStringLiteral("noc");
    bad.messageTemplate = QStringLiteral("Нет ответа: $0");
    types->SetEventTypeProperties(PollBad, &bad);
    EventTypeProperties unknown{QString(), QString()};
    QVERIFY(types->GetEventTypeProperties(QStringLiteral("default"), &unknown));
    unknown.priority = 4;
    // Only the text of the command line is set. runCommandLine stays as it was read.
    unknown.commandLine = QStringLiteral("/usr/bin/true");
    types->SetEventTypeProperties(QStringLiteral("default"), &unknown);

    // SetPriorityProperties is handed the whole map, so the present entries 0 to 6 are copied
    // first and then only entry 4 is replaced.
    QMap<int, EventPriorityProperties> priorities;
    for (int p = 0; p <= 6; ++p)
        priorities.insert(p, kernel->GetPriorityProperties(p));
    priorities[4] = EventPriorityProperties{2, QColor(QStringLiteral("#123456")), QColor(Qt::darkYellow)};
    kernel->SetPriorityProperties(priorities);
    MailingParams mail;
    mail.serverAddress = QStringLiteral("127.0.0.1");
    mail.port = 2525;
    mail.useLoginAndPassword = true;
    mail.login = QStringLiteral("noc");
    mail.password = QStringLiteral("mailpw-z9");
    mail.fromAddress = QStringLiteral("quaxel@localhost");
    mail.toAddress = QStringLiteral("noc@localhost");
    // The key is the group name that PollBad's mailingGroup holds above; a change to one has to be
    // made to the other too.
    kernel->SetMailingGroups({{QStringLiteral("noc"), mail}});
}

int TypePriority(IKernel* kernel, const QString& name)
{
    // The result of the lookup is dropped, so a name that is not an event type shows up only as
    // whatever priority a fresh EventTypeProperties has. Callers pass names known to exist at that
    // moment.
    EventTypeProperties type{QString(), QString()};
    kernel->GetEventTypes()->GetEventTypeProperties(name, &type);
    return type.priority;
}

QJsonObject Json(const QByteArray& bytes)
{
    // Bytes that do not parse give an empty object instead of an error, so a lookup in the result
    // finds nothing and it is the caller's comparison that fails.
    return QJsonDocument::fromJson(bytes).object();
}

// Names, in the environment of the command lines the program starts, the event raised.
constexpr char RaisedVariable[] = "QUAXEL_TEST_RAISED";

// A configuration saved elsewhere whose event type runs the line: it never went through
// this user's event type dialog, and the next start does not load it.
void SaveWithCommandLine(const QString& path, const QString& type, const QString& line)
{
    // Runs a complete program of its own and closes it before returning, so the test's own program
    // starts after this one has finished with the file and the settings. The change is made
    // through SetEventTypeProperties and saved through the same action the program uses.
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IEventTypes* types = program.Kernel()->GetEventTypes();
    EventTypeProperties properties{QString(), QString()};
    QVERIFY(types->GetEventTypeProperties(type, &properties));
    properties.runCommandLine = true;
    properties.commandLine = line;
    types->SetEventTypeProperties(type, &properties);
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
    // Has to come after the save, because a successful save makes its file the last configuration,
    // as roundTrip checks. In the other order the name would be set again.
    program.Kernel()->GetSettings()->SetLastConfigFileName(QString());
    program.Close();
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot with the suffix
// _data fills the table for the test of the same name, which then runs once for each row. Each
// test starts its own ConfigProgram and closes it, and what has to last between programs goes
// through the scratch files and the settings store. As the class has Q_OBJECT in a .cpp file, the
// moc include at the end is needed to link.
class TestConfigModule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundTrip();
    void refusedFile_data();
    void refusedFile();
    void interruptedSave();
    void commandsFollowRoles();
    void operatorCommands();
    void autoSaveAtExit_data();
    void autoSaveAtExit();
    void eventSettingsSurviveMibReload();
    void restartKeepsTheMap();
    void commandLinesFromFile_data();
    void commandLinesFromFile();
    void consentWaitsForLogin();
    void consentBoxEscaped();
    void consentBoxLayout_data();
    void consentBoxLayout();
    void toolbarFits_data();
    void toolbarFits();
    void freshMapStartsAtTheRoot_data();
    void freshMapStartsAtTheRoot();
    void fileDialogsStartFolder();
};

void TestConfigModule::init()
{
    // Called before each row of a data-driven test, not just once for the test. The rows of one
    // test therefore pass the same name, and files that must differ between rows carry the row's
    // value in their own name.
    ConfigProgram::PrepareFolder(QString::fromLatin1(QTest::currentTestFunction()));
}

void TestConfigModule::roundTrip()
{
    // Describe() gives the state as a list of strings, so one comparison covers the map and the
    // settings together. The list is taken after the last change, the configuration is saved,
    // emptied by "new" and loaded again, and the list has to come out the same.
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    program.BuildSampleMap();
    ChangeEventSettings(kernel);
    // The quotation marks belong to the pattern's text and have to come back from the file along
    // with it.
    kernel->GetSNMPcHubnames()->AddEntry(QStringLiteral("\"1.3.6.1.4.1.99.*\""), QStringLiteral("vendor.bit"));
    kernel->GetSNMPcHubnames()->SetFolder(ScratchFile(QStringLiteral("views")));
    const QStringList before = program.Describe();
    QVERIFY(kernel->IsModified());

    const QString path = ScratchFile(QStringLiteral("plant.qxc"));
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
    QVERIFY2(QFile::exists(path), qPrintable(program.BoxTexts()));
    QVERIFY(!kernel->IsModified());
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), path);

    program.Trigger(QStringLiteral("Action_NewConfig"));
    IItemsContainer* items = kernel->GetItemsContainer();
    QCOMPARE(items->GetRootItem()->GetChildCount(), 0);
    QCOMPARE(items->GetNextUID(), quint64(1));
    QVERIFY(kernel->GetMailingGroups().isEmpty());
    // ChangeEventSettings had put this type at 2, so 6 shows that "new" resets the event types as
    // well and not just the map.
    QCOMPARE(TypePriority(kernel, PollBad), 6);
    // Guards the comparison after the load: if Describe() gave the same list for an empty
    // configuration, that comparison would pass even when the load restored nothing.
    QVERIFY(program.Describe() != before);

    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
    QCOMPARE(program.Describe(), before);
    QVERIFY(!kernel->IsModified());
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), path);
    // BoxTexts() gives a box as its title, a colon and its text. Both "Загрузка конфигурации" and
    // "Сохранение конфигурации" end in this word, so the one search finds a failed load as well as
    // a failed save.
    QVERIFY2(!program.BoxTexts().contains(QStringLiteral("конфигурации: ")), qPrintable(program.BoxTexts()));
    program.Close();
}

void TestConfigModule::refusedFile_data()
{
    // clang-format off
    QTest::addColumn<QString>("damage");
    // Part of the reason the error box has to give. It is empty for the missing file: each string
    // contains the empty one, so that row checks only the beginning of the box, with the title and
    // the path.
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << "text" << "не является документом JSON";
    QTest::newRow("newer version") << "version" << "более новой версией программы";
    QTest::newRow("link to a missing item") << "link" << "не найден";
    QTest::newRow("truncated") << "truncated" << "не является документом JSON";
    QTest::newRow("missing file") << "missing" << "";
    // clang-format on
}

void TestConfigModule::refusedFile()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    program.BuildSampleMap();
    const QString good = ScratchFile(QStringLiteral("good.qxc"));
    // The damaged files are made from a real save, so each differs from a good one in a single
    // respect and is refused for that alone.
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), good);
    const QByteArray bytes = Contents(good);
    QVERIFY(!bytes.isEmpty());

    QByteArray bad;
    if (damage == QStringLiteral("text")) {
        bad = "[network]\nname=plant\n";
    } else if (damage == QStringLiteral("version")) {
        QJsonObject root = Json(bytes);
        // Has to stay above the version the program itself writes. Once the format reaches 7, this
        // row needs a higher number, or the file would no longer count as newer.
        root[QStringLiteral("version")] = 7;
        bad = QJsonDocument(root).toJson();
    } else if (damage == QStringLiteral("link")) {
        // Qt's JSON objects and arrays are values, so link and links are copies. Each changed copy
        // has to be put back into the one that holds it, link into links and links into root, or
        // the file would be written unchanged.
        QJsonObject root = Json(bytes);
        QJsonArray links = root[QStringLiteral("links")].toArray();
        QJsonObject link = links[0].toObject();
        // No item of the sample map may have this identifier, otherwise the link would be valid
        // and the file would load.
        link[QStringLiteral("b")] = QStringLiteral("4242");
        links[0] = link;
        root[QStringLiteral("links")] = links;
        bad = QJsonDocument(root).toJson();
    } else if (damage == QStringLiteral("truncated")) {
        // Cuts inside the outermost object, so its closing brace is missing and the text cannot be
        // parsed. The multiplication comes first: 9000 bytes give 18000 / 3 = 6000, while 2 / 3 on
        // its own would be 0 in integers.
        bad = bytes.left(bytes.size() * 2 / 3);
    }
    const QString badPath = ScratchFile(QStringLiteral("bad.qxc"));
    // The row for the missing file depends on no bad.qxc being in the folder at this point.
    if (damage != QStringLiteral("missing"))
        Write(badPath, bad);
    // The operator's map since the save, which a refused file must not touch either.
    kernel->GetItemsContainer()->GetRootItem()->GetChild(0)->SetName(QStringLiteral("renamed"));
    // Taken after the renaming, so the comparison below expects the changed name. A load that went
    // back to the saved map would fail here too, not only one that left half of the bad file
    // behind.
    const QStringList before = program.Describe();
    // Drops the texts of earlier boxes. The check below asks how the recorded text starts, so the
    // box of the refused load has to be the first in it.
    program.Boxes().Clear();

    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), badPath);
    QCOMPARE(program.Describe(), before);
    const QString boxes = program.BoxTexts();
    QVERIFY2(boxes.startsWith(QStringLiteral("Загрузка конфигурации: Не удается загрузить конфигурацию из файла \"")
                              + badPath),
             qPrintable(boxes));
    QVERIFY2(boxes.contains(message), qPrintable(boxes));
    // The map is not that file's, so an exit save must not write over it.
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), QString());
    program.Close();
}

void TestConfigModule::interruptedSave()
{
    // A secret store of its own: the limit below applies to its file as well.
    const QByteArray outerConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ScratchFile(QStringLiteral("interrupted-config"))));
    ConfigProgram program;
    qputenv("XDG_CONFIG_HOME", outerConfig);
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    program.BuildSampleMap();
    const QString path = ScratchFile(QStringLiteral("plant.qxc"));
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
    const QByteArray saved = Contents(path);
    // Makes sure that there is a real file to cut. With more than 4096 bytes, the limit set below
    // at half the size still lets some 2 KB through before the write fails.
    QVERIFY(saved.size() > 4096);

    IItemsContainer* items = kernel->GetItemsContainer();
    // One more item marks the configuration as modified and makes the next file differ from the
    // saved one, so an overwritten file could not pass for the old one.
    ItemParams params;
    items->InitItemParams(&params, 1);
    items->AddItem(&params);
    QVERIFY(kernel->IsModified());
    program.Boxes().Clear();
    // The disk is full halfway through the file.
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it leaves the write to fail with an error code, as it would on a full disk, and the program
    // gets to handle it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards. For a saved file of 10000 bytes the limit is 5000, which the new
    // file passes halfway.
    small.rlim_cur = rlim_t(saved.size() / 2);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
    // The limit and the signal handler are put back before the next check. A failing QCOMPARE
    // returns at once and would otherwise leave the rest of the run with the small limit.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(Contents(path), saved);
    QVERIFY2(program.BoxTexts().startsWith(QStringLiteral("Сохранение конфигурации: Не удается сохранить")),
             qPrintable(program.BoxTexts()));
    // The changes are not on disk, so the mark has to stay; cleared, it would make the exit skip
    // the save and lose them.
    QVERIFY(kernel->IsModified());
    // The pattern also matches names that go on after .qxc, such as a temporary file written next
    // to the target. The list may hold the configuration alone, so the failed save has to clean up
    // after itself.
    QCOMPARE(QDir(TestPaths::Scratch()).entryList({QStringLiteral("plant.qxc*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("plant.qxc")});
    program.Close();
}

void TestConfigModule::commandsFollowRoles()
{
    ConfigProgram program;
    CMainWindow* window = program.Window();
    // The actions that the program's own code triggers. They have to be enabled in each of the
    // states tried below, since a disabled QAction ignores trigger() and the load at start or the
    // save at exit would silently not happen.
    const QStringList triggered{QStringLiteral("Action_NewConfig"), QStringLiteral("Action_LoadConfig_Silent"),
                                QStringLiteral("Action_SaveConfig_Silent"), QStringLiteral("Action_SaveConfig_GUI")};
    // The commands a person chooses. The order counts too: it is compared with the order in the
    // menu.
    const QStringList commands{QStringLiteral("NewConfigAction"), QStringLiteral("OpenConfigAction"),
                               QStringLiteral("SaveConfigAction"), QStringLiteral("SaveConfigAsAction")};
    auto* menu = window->findChild<QMenu*>(QStringLiteral("filesMenu"));
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("filesToolbar"));
    QVERIFY(menu && toolbar);
    // The menu may hold other actions; only the four are collected, in menu order, so a missing,
    // doubled or moved one makes the comparison fail.
    QStringList inMenu;
    for (QAction* action : menu->actions())
        if (commands.contains(action->objectName()))
            inMenu << action->objectName();
    QCOMPARE(inMenu, commands);

    // One program goes through the states in turn. The empty name comes first and stands for the
    // time before anyone has logged in, so it must stay at the front: the later users log in to
    // the same window.
    for (const QString& user : {QString(), QStringLiteral("guest"), QStringLiteral("senior")}) {
        if (!user.isEmpty())
            program.Login(user);
        const bool mayEdit = user == QStringLiteral("senior");
        for (const QString& name : triggered) {
            // Only actions that are children of the window itself are accepted, so one with the
            // same name deeper in the window does not count.
            auto* action = window->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
            QVERIFY2(action && action->isEnabled(), qPrintable(name));
        }
        for (const QString& name : commands) {
            auto* action = window->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
            QVERIFY2(action, qPrintable(name));
            QCOMPARE(action->isEnabled(), mayEdit);
            QVERIFY(toolbar->actions().contains(action));
        }
    }
    program.Close();
}

void TestConfigModule::operatorCommands()
{
    ConfigProgram program;
    program.Login(QStringLiteral("senior"));
    IKernel* kernel = program.Kernel();
    program.BuildSampleMap();
    const QStringList built = program.Describe();
    const QString path = ScratchFile(QStringLiteral("commands.qxc"));
    QStringList cutTitles;
    // Prepares the answer to the next file dialog and must be called before the command: the
    // dialog is modal, so Trigger returns only after it has closed. The handler runs after choose
    // has returned, which is why it holds its own copy of the file name; cutTitles belongs to the
    // test and outlives it.
    const auto choose = [&program, &cutTitles](const QString& file) {
        program.Boxes().HandleNextDialog([file, &cutTitles](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            // A dialog narrower than its title needs would show it cut off. The titles are
            // gathered over all the dialogs and checked once at the end.
            if (files->width() < WindowGeometry::TitleBarWidth(files))
                cutTitles.append(files->windowTitle());
            files->selectFile(file);
            // QFileDialog makes accept() protected, so it is called by name through the
            // meta-object. It takes the same path as the dialog's own button.
            QMetaObject::invokeMethod(files, "accept");
        });
    };

    // Save without a file asks for one, as "save as" does.
    choose(path);
    program.Trigger(QStringLiteral("SaveConfigAction"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), path);
    QVERIFY(!kernel->IsModified());
    QCOMPARE(program.Window()->windowTitle(), QStringLiteral("commands - Zelvane Quaxel"));

    // "Save as" under another name is another configuration with its own secrets' entry.
    const QString copy = ScratchFile(QStringLiteral("commands-copy.qxc"));
    choose(copy);
    program.Trigger(QStringLiteral("SaveConfigAsAction"));
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), copy);
    // Two files without the entry would give equal values, so the check also fails when the
    // identifier is not written at all.
    QVERIFY(Json(Contents(copy))[QStringLiteral("secretsId")] != Json(Contents(path))[QStringLiteral("secretsId")]);

    // The map has just been saved and is unmodified, so "new" goes ahead without the question that
    // the last part of this test is about.
    program.Trigger(QStringLiteral("NewConfigAction"));
    QCOMPARE(kernel->GetItemsContainer()->GetRootItem()->GetChildCount(), 0);
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), QString());

    choose(path);
    program.Trigger(QStringLiteral("OpenConfigAction"));
    QCOMPARE(program.Describe(), built);
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), path);
    // The file dialogs show their whole titles ("Сохранить конфигурацию как").
    QVERIFY2(cutTitles.isEmpty(), qPrintable(cutTitles.join(QLatin1Char('\n'))));

    // Changes are not dropped unasked: the question is cancelled and the map stays.
    ItemParams params;
    // The only change since the load. It sets the modified mark, on which the question depends.
    kernel->GetItemsContainer()->InitItemParams(&params, 1);
    kernel->GetItemsContainer()->AddItem(&params);
    const QStringList changed = program.Describe();
    program.Boxes().Clear();
    program.Trigger(QStringLiteral("NewConfigAction"));
    QVERIFY2(program.BoxTexts().startsWith(QStringLiteral("Конфигурация изменена: ")), qPrintable(program.BoxTexts()));
    QCOMPARE(program.Describe(), changed);
    QVERIFY(kernel->IsModified());
    // Without this the exit would find a modified configuration and start a save, which is not
    // what this test is about. With nothing modified the exit writes nothing, as
    // restartKeepsTheMap checks.
    kernel->ClearModified();
    program.Close();
}

void TestConfigModule::autoSaveAtExit_data()
{
    QTest::addColumn<QString>("user");
    // The empty name means that Login is not called. Both rows are roles without the right to save
    // by command, which shows that the save at exit does not depend on it.
    QTest::newRow("nobody logged in") << QString();
    QTest::newRow("guest") << QStringLiteral("guest");
}

void TestConfigModule::autoSaveAtExit()
{
    QFETCH(QString, user);
    const QString path = ScratchFile(QStringLiteral("exit.qxc"));
    {
        // The block ends the program's life before the file is read, so whatever is written during
        // closing and destruction is already there.
        ConfigProgram program;
        IKernel* kernel = program.Kernel();
        QVERIFY(kernel->GetSettings()->GetLastConfigAutoSave());
        // Names the file although nothing has been saved yet. Without a name the exit would open a
        // file dialog, as eventSettingsSurviveMibReload shows, and no answer is prepared here.
        kernel->GetSettings()->SetLastConfigFileName(path);
        program.BuildSampleMap();
        ChangeEventSettings(kernel);
        if (!user.isEmpty())
            program.Login(user);
        QCOMPARE(kernel->GetUserRole(), user.isEmpty() ? 0 : 1);
        QVERIFY(kernel->IsModified());
        program.Close();
    }
    const QJsonObject root = Json(Contents(path));
    QCOMPARE(root[QStringLiteral("items")].toArray().size(), 5);
    // Written while the kernel was closing: the event types came from its snapshot.
    bool found = false;
    for (const QJsonValue& type : root[QStringLiteral("eventTypes")].toArray())
        if (type[QStringLiteral("identifier")].toString() == PollBad)
            found = type[QStringLiteral("priority")].toInt() == 2;
    QVERIFY(found);
}

void TestConfigModule::eventSettingsSurviveMibReload()
{
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    ChangeEventSettings(kernel);
    const QStringList before = program.Describe();
    ISMIData* mib = kernel->GetSMIData();
    // Used only for the check that follows: the name resolves, so the module that defines PollBad
    // is loaded. Without that, the reloads below could pass without having rebuilt the type.
    const QString zelvane = mib->ResolveOid(PollBad, QString());
    QVERIFY(!zelvane.isEmpty());

    // What the MIB paths dialog does on OK: every type is rebuilt with its defaults.
    QVERIFY(mib->LoadModules(mib->GetUserFolders(), mib->GetUserFiles()));
    QCOMPARE(program.Describe(), before);

    // Without the module that defines it the type is gone; its settings come back with it.
    QVERIFY(mib->LoadModules({}, {}));
    EventTypeProperties gone{QString(), QString()};
    QVERIFY(!kernel->GetEventTypes()->GetEventTypeProperties(PollBad, &gone));
    // The "default" type belongs to no module, so it is still there with all of them unloaded, and
    // it keeps the priority 4 that ChangeEventSettings gave it.
    QCOMPARE(TypePriority(kernel, QStringLiteral("default")), 4);
    // Brings back the module through the list of preloaded files. The full comparison then shows
    // that the settings were kept while their type did not exist.
    QVERIFY(mib->LoadModules({}, kernel->GetSettings()->GetPreloadedMIBFiles()));
    QCOMPARE(program.Describe(), before);

    // No file yet: the exit save asks for one.
    const QString chosen = ScratchFile(QStringLiteral("chosen.qxc"));
    // Set before Close(), which opens the dialog itself and returns only once it has been
    // answered.
    program.Boxes().HandleNextDialog([chosen](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        files->selectFile(chosen);
        QMetaObject::invokeMethod(files, "accept");
    });
    program.Close();
    QVERIFY(QFile::exists(chosen));
}

void TestConfigModule::restartKeepsTheMap()
{
    // Three programs follow one another on this file. The variable first carries the expected
    // state along: each program's last state has to be what the next one shows after its start.
    const QString path = ScratchFile(QStringLiteral("restart.qxc"));
    QStringList first;
    {
        ConfigProgram program;
        program.Login(QStringLiteral("root"));
        IKernel* kernel = program.Kernel();
        kernel->GetSettings()->SetLastConfigFileName(path);
        program.BuildSampleMap();
        ChangeEventSettings(kernel);
        // What the hub-names dialog does on an edit.
        ISNMPcHubnames* hubnames = kernel->GetSNMPcHubnames();
        // The entry and the modified mark are two separate calls, so a caller that changes the
        // table has to make both.
        hubnames->AddEntry(QStringLiteral("\"1.3.6.1.4.1.4242.*\""), QStringLiteral("edge.bit"));
        hubnames->SetModified();
        first = program.Describe();
        program.Close();
    }
    QVERIFY(QFile::exists(path));
    {
        ConfigProgram program;
        // Compared before any login, so the map can only come from the load at start.
        QCOMPARE(program.Describe(), first);
        IKernel* kernel = program.Kernel();
        QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), path);
        QVERIFY(!kernel->IsModified());
        program.Login(QStringLiteral("senior"));
        ItemParams params;
        IItemsContainer* items = kernel->GetItemsContainer();
        items->InitItemParams(&params, 1);
        params.name = QStringLiteral("added");
        items->AddItem(&params);
        QVERIFY(kernel->IsModified());
        first = program.Describe();
        program.Close();
    }
    {
        ConfigProgram program;
        QCOMPARE(program.Describe(), first);
        // Nothing changed: the exit writes nothing.
        QVERIFY(QFile::remove(path));
        program.Close();
        QVERIFY(!QFile::exists(path));
    }
}

void TestConfigModule::commandLinesFromFile_data()
{
    QTest::addColumn<bool>("allow");
    QTest::newRow("allowed") << true;
    QTest::newRow("refused") << false;
}

void TestConfigModule::commandLinesFromFile()
{
    QFETCH(bool, allow);
    // The bool is inserted as a number, giving ran-1 and ran-0, so a marker made by the allowed
    // row cannot be taken for one from the refused row.
    const QString marker = ScratchFile(QStringLiteral("ran-%1").arg(allow));
    const QString line = QStringLiteral("/usr/bin/touch ") + marker;
    const QString path = ScratchFile(QStringLiteral("brought-%1.qxc").arg(allow));
    SaveWithCommandLine(path, PollBad, line);

    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    IKernel* kernel = program.Kernel();
    ConfigProgram::Consent consent;
    // Has to be set up before the load, because the consent box opens while Trigger is still
    // running. The same consent object is used for both loads, and its counter goes on from one to
    // the next.
    program.AnswerConsent(allow, &consent);
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
    QCOMPARE(consent.shown, 1);
    QCOMPARE(consent.title, QStringLiteral("Командные строки из файла конфигурации"));
    QVERIFY2(consent.text.contains(QStringLiteral("Файл «%1»").arg(ConsentField(path))), qPrintable(consent.text));
    // A row reads event type, program and arguments, parted by " | ". ConsentField gives each part
    // the form in which the box shows it, so the test does not spell out the marks itself.
    QCOMPARE(consent.rows,
             QStringList{ConsentField(PollBad) + QStringLiteral(" | ") + ConsentField(QStringLiteral("/usr/bin/touch"))
                         + QStringLiteral(" | ") + ConsentField(marker)});
    EventTypeProperties loaded{QString(), QString()};
    QVERIFY(kernel->GetEventTypes()->GetEventTypeProperties(PollBad, &loaded));
    // A refusal only switches the line off. Its text is kept, so the user can still see it in the
    // event type and switch it on there.
    QCOMPARE(loaded.runCommandLine, allow);
    QCOMPARE(loaded.commandLine, line);

    // A line the user sets in the program runs after the refused one would have started.
    const QString witness = ScratchFile(QStringLiteral("witness-%1").arg(allow));
    EventTypeProperties good{QString(), QString()};
    QVERIFY(kernel->GetEventTypes()->GetEventTypeProperties(PollGood, &good));
    good.runCommandLine = true;
    good.commandLine = QStringLiteral("/usr/bin/touch ") + witness;
    kernel->GetEventTypes()->SetEventTypeProperties(PollGood, &good);
    // The order is what makes the check possible. PollBad is raised first, so by the time the
    // second program has left its witness file, a program for the first event would have been
    // started as well.
    kernel->RaiseEvent(PollBad, {QStringLiteral("sw")}, 0, QHostAddress(), false);
    kernel->RaiseEvent(PollGood, {QStringLiteral("sw")}, 0, QHostAddress(), false);
    QTRY_VERIFY(QFile::exists(witness));
    // The allowed program gets time to finish, since two processes may end in either order. The
    // refused one is checked once, after the witness has shown up.
    if (allow)
        QTRY_VERIFY(QFile::exists(marker));
    else
        QVERIFY(!QFile::exists(marker));

    // Loaded again, an allowed line is not asked about; a refused one is.
    program.ForgetDialogHandlers();
    program.AnswerConsent(false, &consent);
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
    // The count includes the first load: an allowed line stays at 1, a refused one goes to 2.
    QCOMPARE(consent.shown, allow ? 1 : 2);
    // In the allowed row the second answer was not used. It is dropped so that it does not meet a
    // later dialog.
    program.ForgetDialogHandlers();
    program.Close();
    if (!allow)
        return;
    // Remembered for this user across a restart, which loads the file at start.
    ConfigProgram restarted;
    restarted.Login(QStringLiteral("root"));
    QVERIFY(restarted.Kernel()->GetEventTypes()->GetEventTypeProperties(PollBad, &loaded));
    QVERIFY(loaded.runCommandLine);
    restarted.Close();
}

void TestConfigModule::consentWaitsForLogin()
{
    // The last configuration loads at start, before anyone logs in; its command line runs
    // only once a user who may edit event types has allowed it.
    const QString log = ScratchFile(QStringLiteral("runs.log"));
    // Each run writes which of the two events started it: the program starts it with
    // its own environment as it is at the event.
    const QString line = QStringLiteral("/bin/sh -c \"echo $%1 >> '%2'\"").arg(QLatin1String(RaisedVariable), log);
    const QString path = ScratchFile(QStringLiteral("at-start.qxc"));
    SaveWithCommandLine(path, PollBad, line);
    {
        // Uses the organisation and application names set in main, so it is the store the program
        // reads. The block destroys the object before the program starts, which writes the values
        // out.
        QSettings store;
        store.setValue(QStringLiteral("LastConfigFileName"), path);
        store.setValue(QStringLiteral("LastConfigAutoLoad"), 1);
    }
    // A dialog during the start would wait for ever: this one records and closes it.
    ModalBoxAnswerer early;
    QStringList atStart;
    early.HandleNextDialog(QStringLiteral("ConsentDialog"), [&atStart](QWidget* dialog) {
        atStart << dialog->windowTitle();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    ConfigProgram program;
    // The prepared answer was not needed and is removed at once; left in place, it could reject
    // the box that has to appear at the login further down.
    early.ClearAnswers();
    QCOMPARE(atStart, QStringList());
    IKernel* kernel = program.Kernel();
    QCOMPARE(kernel->GetSettings()->GetLastConfigFileName(), path);
    EventTypeProperties type{QString(), QString()};
    QVERIFY(kernel->GetEventTypes()->GetEventTypeProperties(PollBad, &type));
    QCOMPARE(type.commandLine, line);
    // The line is loaded as text but held back: kept in view in the event type and switched off
    // until somebody decides.
    QVERIFY(!type.runCommandLine);
    // Nobody logged in: the event comes, the program does not run.
    const auto unset = qScopeGuard([] { qunsetenv(RaisedVariable); });
    qputenv(RaisedVariable, "before");
    kernel->RaiseEvent(PollBad, {QStringLiteral("before")}, 0, QHostAddress(), false);

    // A guest or an operator may not edit event types: not asked.
    ConfigProgram::Consent consent;
    // Consent is offered an answer at each login, so a box shown by mistake would be counted
    // rather than block the test. The unused answer is dropped before the next user logs in.
    for (const auto& [user, role] : {std::pair{"guest", 1}, std::pair{"operator", 2}}) {
        program.Login(QLatin1String(user), &consent, true);
        QCOMPARE(kernel->GetUserRole(), role);
        QCOMPARE(consent.shown, 0);
        program.ForgetDialogHandlers();
        QVERIFY(kernel->GetEventTypes()->GetEventTypeProperties(PollBad, &type));
        QVERIFY(!type.runCommandLine);
    }

    program.Login(QStringLiteral("senior"), &consent, true);
    QCOMPARE(kernel->GetUserRole(), 3);
    QCOMPARE(consent.shown, 1);
    // The quoted part after -c is one argument and stays one field, with its quotation marks. The
    // row shows the words as the program will receive them and not a line split at each blank.
    QCOMPARE(
        consent.rows,
        QStringList{ConsentField(PollBad) + QStringLiteral(" | ") + ConsentField(QStringLiteral("/bin/sh"))
                    + QStringLiteral(" | ") + ConsentField(QStringLiteral("-c")) + u' '
                    + ConsentField(QStringLiteral("\"echo $%1 >> '%2'\"").arg(QLatin1String(RaisedVariable), log))});
    QVERIFY(kernel->GetEventTypes()->GetEventTypeProperties(PollBad, &type));
    QVERIFY(type.runCommandLine);
    qputenv(RaisedVariable, "after");
    kernel->RaiseEvent(PollBad, {QStringLiteral("after")}, 0, QHostAddress(), false);
    const auto runs = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // A run for the first event would have started before this one's.
    QTRY_VERIFY(runs().contains("after"));
    // The exact comparison does the real work. A run for the first event would have added a line
    // of its own before "after", and a second run for this event would have added another.
    QCOMPARE(runs(), QByteArray("after\n"));

    // Asked once: another login asks nothing more.
    program.Login(QStringLiteral("root"), &consent, true);
    QCOMPARE(consent.shown, 1);
    program.ForgetDialogHandlers();
    program.Close();
}

void TestConfigModule::consentBoxEscaped()
{
    // A file crafted to make the box lie: a file name and an identifier with line and
    // paragraph separators and a right-to-left override, an identifier of 60 lines that
    // would push the real line away, and a command line with an override in it.
    QString identifier = QStringLiteral("zelvaneQuaxelEventPollBad\u2028Безопасно: /bin/true\u2029");
    for (int i = 0; i < 60; ++i)
        identifier += QStringLiteral("строка %1\n").arg(i);
    const QString line = QStringLiteral("/bin/rm -rf \u202e/tmp/quaxel-none \"a b\"");
    const QString path = ScratchFile(QStringLiteral("net\u2028work\u202e.qxc"));
    // Saved first with a plain command line, then edited as JSON. The result is a complete file of
    // the program's own format in which only the crafted parts are unusual.
    SaveWithCommandLine(path, PollBad, QStringLiteral("/bin/true"));
    QJsonObject root = Json(Contents(path));
    QJsonArray types = root[QStringLiteral("eventTypes")].toArray();
    // All the types from the save are switched off, so that the crafted one is the only line left
    // to ask about. The single row expected below depends on it.
    for (qsizetype i = 0; i < types.size(); ++i) {
        QJsonObject plain = types[i].toObject();
        plain[QStringLiteral("runCommandLine")] = false;
        types[i] = plain;
    }
    // A copy of an existing type, so the fields not replaced here are present and valid and the
    // file is not refused before the box appears.
    QJsonObject crafted = types[0].toObject();
    crafted[QStringLiteral("identifier")] = identifier;
    crafted[QStringLiteral("runCommandLine")] = true;
    crafted[QStringLiteral("commandLine")] = line;
    types.append(crafted);
    root[QStringLiteral("eventTypes")] = types;
    Write(path, QJsonDocument(root).toJson());

    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    ConfigProgram::Consent consent;
    QImage picture;
    QStringList lines;
    // Captures by reference, which works because Trigger returns only after the dialog has closed
    // and the variables live until the end of the test.
    program.Boxes().HandleNextDialog(QStringLiteral("ConsentDialog"), [&](QWidget* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("m_Table_Lines"));
        QVERIFY(table);
        // The three cells are joined with a bar and split at it again below, so no cell of this
        // test may contain one.
        for (int row = 0; row < table->rowCount(); ++row)
            lines << table->item(row, 0)->text() + u'|' + table->item(row, 1)->text() + u'|'
                         + table->item(row, 2)->text();
        consent.text = dialog->findChild<QLabel*>(QStringLiteral("m_Label_Text"))->text();
        // The identifier takes one line and leaves the program in sight; the dialog fits the screen.
        QCOMPARE(table->rowHeight(0), table->verticalHeader()->defaultSectionSize());
        QVERIFY(table->columnViewportPosition(1) < table->viewport()->width());
        QVERIFY(dialog->frameGeometry().height() <= dialog->screen()->availableGeometry().height());
        picture = dialog->grab().toImage();
        // Closes the dialog, so whatever is read from its widgets has to come before this.
        dialog->findChild<QPushButton*>(QStringLiteral("m_Button_Refuse"))->click();
    });
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
    // A null picture means that the handler did not get as far as the screenshot: either the box
    // did not open or one of the checks inside it failed.
    QVERIFY(!picture.isNull());
    const QString shots = qEnvironmentVariable("QUAXEL_TEST_SCREENSHOTS");
    if (!shots.isEmpty())
        picture.save(shots + QStringLiteral("/consent.png"));

    // The separators and the override are shown as their escaped codes in plain letters, so the
    // reader sees that they are there while they have no effect on the layout.
    QVERIFY2(consent.text.contains(QStringLiteral("net\\u2028work\\u202e.qxc")), qPrintable(consent.text));
    for (const QChar hidden : {QChar(0x2028), QChar(0x2029), QChar(0x202e), QChar(u'\n')})
        QVERIFY(!consent.text.contains(hidden) && !lines.join(QString()).contains(hidden));
    QCOMPARE(lines.size(), 1);
    const QStringList cells = lines.first().split(u'|');
    QCOMPARE(cells.size(), 3);
    // 80 characters and the isolate around them.
    QCOMPARE(cells.at(0).size(), 82);
    // An empty field is nothing but its two marks, so its first and last characters give the
    // opening and the closing one without naming them here.
    QVERIFY(cells.at(0).startsWith(ConsentField(QString()).left(1)
                                   + QStringLiteral("zelvaneQuaxelEventPollBad\\u2028Безопасно: /bin/true\\u2029")));
    QVERIFY(cells.at(0).endsWith(QString(QChar(0x2026)) + ConsentField(QString()).right(1)));
    QCOMPARE(cells.at(1), ConsentField(QStringLiteral("/bin/rm")));
    QCOMPARE(cells.at(2), ConsentField(QStringLiteral("-rf")) + u' '
                              + ConsentField(QStringLiteral("\\u202e/tmp/quaxel-none")) + u' '
                              + ConsentField(QStringLiteral("\"a b\"")));
    program.Close();
}

void TestConfigModule::consentBoxLayout_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("arguments");
    const QString sh = QStringLiteral("/bin/sh");
    const QStringList plain{QStringLiteral("-c"), QStringLiteral("true")};
    // Each "../bin/" goes up one folder and back down, so the path still leads to /usr/bin/sh. It
    // is 9 + 150 * 7 + 2 = 1061 characters long, far more than a column can show.
    QTest::newRow("long program path") << QStringLiteral("path.qxc")
                                       << QStringLiteral("/usr/bin/") + QStringLiteral("../bin/").repeated(150)
                                              + QStringLiteral("sh")
                                       << plain;
    // As long as a file name may be.
    QTest::newRow("long file name") << QStringLiteral("w").repeated(250) + QStringLiteral(".qxc") << sh << plain;
    QTest::newRow("right-to-left arguments")
        << QStringLiteral("hebrew.qxc") << QStringLiteral("/usr/bin/printf")
        << QStringList{QStringLiteral("%s-%s-%s"), QStringLiteral("שלום"), QStringLiteral("עולם"),
                       QStringLiteral("abc"), QStringLiteral("אבג 12")};
}

void TestConfigModule::consentBoxLayout()
{
    QFETCH(QString, fileName);
    QFETCH(QString, executable);
    QFETCH(QStringList, arguments);
    // The command line as it is written in the file: an argument with a blank is put in quotation
    // marks. The quotes remain part of the word, and the fields expected below have them too.
    QStringList words{executable};
    for (const QString& argument : arguments)
        words << (argument.contains(u' ') ? u'"' + argument + u'"' : argument);
    const QString path = ScratchFile(fileName);
    SaveWithCommandLine(path, PollBad, words.join(u' '));

    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    // The handler only copies values out and closes the box. The checks follow after Trigger,
    // where a failure ends the test itself and not just the handler.
    QString text;
    QString shownProgram;
    QString programTip;
    QString shownArguments;
    QFont font;
    bool programInView = false;
    bool argumentsInView = false;
    bool withinScreen = false;
    program.Boxes().HandleNextDialog(QStringLiteral("ConsentDialog"), [&](QWidget* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("m_Table_Lines"));
        text = dialog->findChild<QLabel*>(QStringLiteral("m_Label_Text"))->text();
        shownProgram = table->item(0, 1)->text();
        programTip = table->item(0, 1)->toolTip();
        shownArguments = table->item(0, 2)->text();
        font = table->font();
        const int viewport = table->viewport()->width();
        programInView = table->columnViewportPosition(1) + table->columnWidth(1) <= viewport;
        argumentsInView = table->columnViewportPosition(2) < viewport;
        withinScreen = dialog->screen()->availableGeometry().width() >= dialog->frameGeometry().width();
        ScreenShot::Take(dialog, QStringLiteral("consent-") + QString::fromLatin1(QTest::currentDataTag()));
        dialog->findChild<QPushButton*>(QStringLiteral("m_Button_Refuse"))->click();
    });
    program.Trigger(QStringLiteral("Action_LoadConfig_Silent"), path);
    QVERIFY2(!text.isEmpty(), qPrintable(program.BoxTexts()));

    // The program's own name and the file's own name stay in sight; the box fits the screen.
    const QString programName = executable.mid(executable.lastIndexOf(u'/'));
    QVERIFY2(shownProgram.endsWith(ConsentField(programName).mid(1)), qPrintable(shownProgram));
    QVERIFY(programInView);
    QVERIFY(argumentsInView);
    QVERIFY(withinScreen);
    // The end of the file's name has to stand right before the closing mark and the quotation
    // mark, so a long name may be shortened in the middle but not at its end.
    QVERIFY2(text.contains(QStringLiteral(".qxc") + ConsentField(QString()).right(1) + QStringLiteral("»")),
             qPrintable(text));
    // A path that does not fit the cell is shortened there, and the tool tip then has to give it
    // whole.
    if (shownProgram != ConsentField(executable))
        QCOMPARE(HostileText::Shown(programTip), executable);

    // Each argument stands on its own, in its own order, whatever letters it holds.
    QStringList fields;
    for (const QString& word : words.mid(1))
        fields << ConsentField(word);
    QCOMPARE(shownArguments, fields.join(u' '));
    // The cell's text is laid out again with the table's font and a left-to-right base direction,
    // because the table does not tell where single letters are drawn. Comparing the strings alone
    // would miss fields that are stored in order but drawn in another.
    QTextLayout layout(shownArguments, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Lies left of any position on the line, so the first field passes. After that it holds the
    // right edge of the field before.
    qreal previousRight = -1;
    qsizetype start = 0;
    for (const QString& field : std::as_const(fields)) {
        qreal left = std::numeric_limits<qreal>::max();
        qreal right = -1;
        // The letters of the field, without its isolate marks.
        for (qsizetype i = start + 1; i < start + field.size() - 1; ++i) {
            // Both sides of a letter go into both limits. In right-to-left text the position after
            // a letter lies to the left of the one before it, so neither can be taken for the left
            // edge in advance.
            left = qMin(left, line.cursorToX(int(i)));
            right = qMax(right, line.cursorToX(int(i + 1)));
            left = qMin(left, line.cursorToX(int(i + 1)));
            right = qMax(right, line.cursorToX(int(i)));
        }
        // A field may begin where the last one ended but not before it. The half pixel allows for
        // rounding in the font's measures.
        QVERIFY2(left >= previousRight - 0.5, qPrintable(field));
        previousRight = right;
        start += field.size() + 1;
    }
    program.Close();
}

void TestConfigModule::freshMapStartsAtTheRoot_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("new") << QStringLiteral("Action_NewConfig");
    QTest::newRow("loaded") << QStringLiteral("Action_LoadConfig_Silent");
}

void TestConfigModule::freshMapStartsAtTheRoot()
{
    QFETCH(QString, command);
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    // The cast is not checked at run time and relies on the kernel's container being a
    // CItemsContainer.
    auto* items = static_cast<CItemsContainer*>(program.Kernel()->GetItemsContainer());
    // Two top-level maps, so that a load that showed each of them would leave a history.
    program.BuildSampleMap();
    ItemParams second;
    items->InitItemParams(&second, 0);
    second.name = QStringLiteral("Склад");
    items->CreateItem(items->GetRootItem(), &second, true, true);
    const QString path = ScratchFile(QStringLiteral("fresh.qxc"));
    program.Trigger(QStringLiteral("Action_SaveConfig_Silent"), path);
    QVERIFY2(QFile::exists(path), qPrintable(program.BoxTexts()));

    // A history with somewhere to go back and forward to.
    IItem* core = items->GetRootItem()->GetChild(0);
    // Shows the inner map and then the outer one, which puts two steps into the history. Going
    // back once then leaves a step in each direction, so both buttons are enabled before the
    // command and their being disabled afterwards means something.
    items->ShowContainer(core->GetChild(0), false);
    items->ShowContainer(core, false);
    QAction* back = nullptr;
    QAction* forward = nullptr;
    // The two actions are found by the text they show, so a changed label has to be changed here
    // too; the check after the loop reports it.
    for (QAction* action : program.Window()->viewToolbar->actions()) {
        if (action->text() == QStringLiteral("Назад"))
            back = action;
        else if (action->text() == QStringLiteral("Вперед"))
            forward = action;
    }
    QVERIFY(back && forward);
    back->trigger();
    QVERIFY(back->isEnabled());
    QVERIFY(forward->isEnabled());

    // "New" takes no file and gets an empty path; only the load uses the one saved above.
    program.Trigger(command, command == QLatin1String("Action_NewConfig") ? QString() : path);
    QCOMPARE(items->GetShownContainer(), items->GetRootItem());
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());
    // The first map opened is the first the history holds.
    if (items->GetRootItem()->GetChildCount() > 0) {
        items->ShowContainer(items->GetRootItem()->GetChild(0), false);
        QVERIFY(!back->isEnabled());
    }
    program.Close();
}

void TestConfigModule::toolbarFits_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280 x 800") << QSize(1280, 800);
    QTest::newRow("1600 x 1000") << QSize(1600, 1000);
}

void TestConfigModule::toolbarFits()
{
    QFETCH(QSize, screen);
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    CMainWindow* window = program.Window();
    for (const QString& name : {QStringLiteral("NewConfigAction"), QStringLiteral("OpenConfigAction"),
                                QStringLiteral("SaveConfigAction"), QStringLiteral("SaveConfigAsAction")}) {
        auto* command = window->findChild<QAction*>(name);
        QVERIFY2(command && !command->icon().isNull(), qPrintable(name));
        QVERIFY(window->filesToolbar->actions().contains(command));
    }
    window->resize(screen);
    window->show();
    // Toolbars are laid out when the window is shown, and only then is it settled which buttons
    // fit. Asked earlier, isVisible() would say nothing about that.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Every command on the toolbars shows: none is pushed into an overflow menu.
    for (QToolBar* toolbar : window->findChildren<QToolBar*>()) {
        if (!toolbar->isVisible())
            continue;
        for (QAction* action : toolbar->actions()) {
            // A button that does not fit is hidden by the toolbar although its action stays
            // visible, so the widget is asked as well as the action. Separators and hidden actions
            // have nothing to show and are left out.
            if (action->isVisible() && !action->isSeparator())
                QVERIFY2(toolbar->widgetForAction(action) && toolbar->widgetForAction(action)->isVisible(),
                         qPrintable(toolbar->objectName() + QLatin1Char('/') + action->text()));
        }
    }
    program.Close();
}

void TestConfigModule::fileDialogsStartFolder()
{
    // The working folder (the program's own, when started from there) is never offered.
    const QString home = ScratchFile(QStringLiteral("home"));
    const QString documents = home + QStringLiteral("/Documents");
    const QString elsewhere = ScratchFile(QStringLiteral("elsewhere"));
    // The folders have to exist: canonicalPath() gives an empty string for a missing one, and the
    // comparison at the end would then compare nothing.
    QVERIFY(QDir().mkpath(documents) && QDir().mkpath(elsewhere));
    // HOME is changed before the program starts and put back by the guard on each way out,
    // including a failed check, so that the tests after this one find the real one.
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    const auto restore = qScopeGuard([&realHome] { qputenv("HOME", realHome); });
    ConfigProgram program;
    program.Login(QStringLiteral("root"));
    program.BuildSampleMap();
    QStringList opened;
    // Notes the folder in which the dialog opened and then answers it. An empty name cancels, so
    // the dialog can be looked at without changing which configuration is in use.
    const auto answer = [&](const QString& file) {
        program.Boxes().HandleNextDialog([&opened, file](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            // The canonical path resolves symbolic links. The expected folders go through the same
            // call, so a scratch folder reached through a link still compares equal.
            opened.append(QDir(files->directory()).canonicalPath());
            if (file.isEmpty()) {
                files->reject();
                return;
            }
            files->selectFile(file);
            QMetaObject::invokeMethod(files, "accept");
        });
    };
    // No configuration yet: the documents folder; then the folder of the one in use.
    answer(elsewhere + QStringLiteral("/kept.qxc"));
    program.Trigger(QStringLiteral("SaveConfigAsAction"));
    QVERIFY(QFile::exists(elsewhere + QStringLiteral("/kept.qxc")));
    answer(QString());
    program.Trigger(QStringLiteral("OpenConfigAction"));
    answer(QString());
    program.Trigger(QStringLiteral("SaveConfigAsAction"));
    // The first dialog opened before any file was chosen, hence the documents folder. Saving
    // kept.qxc moved the next two to its folder, and cancelling the second did not change that for
    // the third.
    QCOMPARE(opened, (QStringList{QDir(documents).canonicalPath(), QDir(elsewhere).canonicalPath(),
                                  QDir(elsewhere).canonicalPath()}));
    program.Close();
}

int main(int argc, char** argv)
{
    // No session bus: the secrets go to this run's fallback file, never a desktop keyring.
    // QUAXEL_TEST_SCREENSHOTS (a folder for pictures of the boxes) keeps the display, which
    // should then be an Xvfb of the caller's.
    const bool screenshots = qEnvironmentVariableIsSet("QUAXEL_TEST_SCREENSHOTS");
    // Without screenshots all three variables are removed, with them only the bus address. This
    // has to happen before QApplication is constructed, because the connection to the display is
    // made there.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!screenshots || qstrcmp(name, "DBUS_SESSION_BUS_ADDRESS") == 0)
            qunsetenv(name);
    }
    // Declared before the application and therefore destroyed after it, so the folder still exists
    // while the application shuts down.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    // The names the program gives its settings store.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    TestConfigModule test;
    // The return value is the number of failed tests, so the process ends with 0 only when all
    // have passed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_configmodule.moc"
