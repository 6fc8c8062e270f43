// The kernel hub in process: start-up messages, shared parameters, the event entry with
// its lock, shutdown, and the configuration triggers.
#include "CBaseAction.h"
#include "CConfigActions.h"
#include "CEventsModel.h"
#include "CKernel.h"
#include "COidTreeModel.h"
#include "CSettings.h"
#include "FakeKernel.h"
#include "IEventTypes.h"
#include "ISNMPcHubnames.h"
#include "MibSetAsideBox.h"
#include "MibTrapCollector.h"
#include "ModalBoxAnswerer.h"
#include "TestPaths.h"
#include "UserFileFixture.h"

#include <QAction>
#include <QDialog>
#include <QLibrary>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUdpSocket>
#include <QWidget>

#include <memory>

namespace {

// Binding to port 0 lets the system pick an unused port. The socket closes on return, so the
// number is not reserved; the caller has to bind it itself.
int FreeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

// The test module's controls, from the copy that the kernel loaded.
struct Blocker
{
    // The path must be that of the copy in the program folder. Loading the same file again gives
    // the instance already in the process, so these functions read the counters that the kernel's
    // events change; another copy of the module would have counters of its own. A symbol that is
    // not found leaves its pointer null.
    explicit Blocker(const QString& path)
        : library(path)
    {
        logged = reinterpret_cast<int (*)()>(library.resolve("TestLoggedCount"));
        blocked = reinterpret_cast<int (*)()>(library.resolve("TestBlockedCount"));
        release = reinterpret_cast<void (*)()>(library.resolve("TestRelease"));
    }
    QLibrary library;
    int (*logged)() = nullptr;
    int (*blocked)() = nullptr;
    void (*release)() = nullptr;
};

// A module action that counts its triggers.
class CountingAction : public CBaseAction
{
public:
    CountingAction(IKernel* kernel, const QString& name)
        : CBaseAction(kernel)
    {
        // The object name is what runOidActionTriggersTheDeviceAction relies on to tell the device
        // action from others.
        setObjectName(name);
        connect(this, &QAction::triggered, this, [this] { ++triggered; });
    }
    bool IsEnabledForRole(int) override { return true; }
    int triggered = 0;
};

// An action standing for the outside configuration module; records its triggers.
struct RecordingAction
{
    // The window becomes the action's parent, which is how the code under test can find it by
    // object name. The connection below keeps a pointer to this object, so it must not be copied
    // or moved, and it must live as long as the action can be triggered.
    RecordingAction(QWidget* window, const QString& name)
        : action(new QAction(QStringLiteral("initial"), window))
    {
        action->setObjectName(name);
        // The text is read at the moment of the trigger. "Action_SaveConfig_Silent|/tmp/net.cfg"
        // therefore shows that the file name was put into the text first, while "|initial" shows
        // that the text was left alone.
        QObject::connect(action, &QAction::triggered, action,
                         [this] { triggers.append(action->objectName() + QLatin1Char('|') + action->text()); });
    }
    QAction* action;
    QStringList triggers;
};

// Tests make their own kernels, but the window, the action list and the stored settings are shared
// by the whole run. A test that adds to one of these has to undo it, or the next kernel will see
// it.
class tst_kernel : public QObject
{
    Q_OBJECT

private:
    // A program folder with a user file and the test module; the kernel is initialised
    // on a bare window.
    std::unique_ptr<CKernel> MakeKernel(const QString& tag)
    {
        // The tag names the program folder, so each test that passes its own tag starts from its
        // own user file and module copy.
        const QString folder = UserFileFixture::Create(
            tag, {QStringLiteral("root:r:5"), QStringLiteral("guest::1"), QStringLiteral("oper:o:2")});
        QDir().mkpath(folder + QStringLiteral("/Modules/Optional"));
        m_modulePath = folder + QStringLiteral("/Modules/Optional/tst_kernel_module.so");
        // The module has to be in place before Init, which loads what it finds in this folder. The
        // path is kept so that Blocker can open the same copy.
        QFile::copy(qEnvironmentVariable("QUAXEL_KERNEL_PLUGIN_DIR") + QStringLiteral("/tst_kernel_module.so"),
                    m_modulePath);
        auto kernel = std::make_unique<CKernel>();
        // The result of Init is not checked here; tests notice a failed start by the services they
        // ask for. The kernel goes on using the window and the action list by pointer, which is
        // why both are members that outlive it.
        kernel->Init(&m_window, nullptr, nullptr, &m_actions);
        return kernel;
    }

    QWidget m_window;
    // Filled by Init and read again when an OID action runs, so a test can replace the contents to
    // decide which actions the kernel finds.
    QList<CBaseAction*> m_actions;
    QString m_modulePath;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
        QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
        QSettings settings(QStringLiteral("Zelvane-group"), QStringLiteral("Quaxel"));
        // Kernels started later read this port. A free one keeps the trap port warning out of
        // their start-up messages; trapPortProblemIsAStartupMessage swaps in a busy one for its
        // own start.
        settings.setValue(QStringLiteral("SNMP/TrapPort"), FreeUdpPort());
    }

    // Each row gives the levels to add in order, the level expected afterwards and the expected
    // lines. Message texts are numbered from 0, so a line also shows its position.
    void startupMessages_data()
    {
        // clang-format off
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<int>("worst");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QList<int>{} << 0 << QStringList{};
        QTest::newRow("warning") << QList<int>{1} << 1 << QStringList{QStringLiteral("[Предупреждение] m0")};
        // The level is the highest seen, not the latest: after 1, 2, 1 it stays 2, while the lines
        // keep the order in which they were added.
        QTest::newRow("critical after warning")
            << QList<int>{1, 2, 1} << 2
            << QStringList{QStringLiteral("[Предупреждение] m0"), QStringLiteral("[Критично] m1"),
                           QStringLiteral("[Предупреждение] m2")};
        // A level without a label of its own is still recorded and still counts as the worst.
        QTest::newRow("unknown level") << QList<int>{3} << 3 << QStringList{QStringLiteral("[Неизвестно] m0")};
        // clang-format on
    }

    void startupMessages()
    {
        QFETCH(QList<int>, levels);
        // Init is not called: messages can be collected and read before the kernel has started.
        CKernel kernel;
        for (int i = 0; i < levels.size(); ++i)
            kernel.AddStartupMessage(levels.at(i), QStringLiteral("m%1").arg(i));
        QFETCH(int, worst);
        QFETCH(QStringList, lines);
        QCOMPARE(kernel.GetStartupLevel(), worst);
        // The old entry must vanish, which shows that the call replaces the list instead of
        // appending to it. In the "none" row the result is an empty list.
        QStringList got{QStringLiteral("stale")};
        kernel.GetStartupMessages(&got);
        QCOMPARE(got, lines);
    }

    void accountsStopTheStart_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<QString>("message");
        QTest::newRow("no user file") << false << QStringLiteral("Не удается инициализировать подсистему авторизации.");
        // The operator closes the first run's root password dialog: the program stops and
        // says why, and that it will ask again.
        QTest::newRow("first run without root password")
            << true
            << QStringLiteral("Пароль пользователя root не задан, поэтому программа завершает работу. При следующем "
                              "запуске она снова попросит задать этот пароль.");
    }

    // Init is called directly instead of through MakeKernel because its false result is part of
    // what is tested.
    void accountsStopTheStart()
    {
        QFETCH(bool, firstRun);
        QFETCH(QString, message);
        if (firstRun) {
            // With these records Init asks for the root password; the other branch supplies a
            // folder without any user file, so the start fails before a dialog is needed.
            UserFileFixture::Create(
                QStringLiteral("firstRunCancelled"),
                {QStringLiteral("InitialAdmin/%=!::0"), QStringLiteral("guest::1"), QStringLiteral("root::5")});
        } else {
            UserFileFixture::ProgramFolder(QStringLiteral("nousers"));
        }
        ModalBoxAnswerer answerer;
        // The handler has to be registered before Init, because the dialog is modal and Init does
        // not return until it is closed. Rejecting it plays the operator who cancels.
        answerer.HandleNextDialog([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
        CKernel kernel;
        QWidget window;
        QList<CBaseAction*> actions;
        QVERIFY(!kernel.Init(&window, nullptr, nullptr, &actions));
        // A failed start reports level 2 and a single line, so no later start-up step has added a
        // message of its own.
        QCOMPARE(kernel.GetStartupLevel(), 2);
        QStringList lines;
        kernel.GetStartupMessages(&lines);
        QCOMPARE(lines, QStringList{QStringLiteral("[Критично] ") + message});
        // After a failed Init the service getters return null and the role is 0, so code that may
        // run then has to check the pointers before using them.
        QVERIFY(!kernel.GetEventsModel());
        QVERIFY(!kernel.GetSNMPcHubnames());
        QVERIFY(!kernel.GetEventTypes());
        QCOMPARE(kernel.GetUserRole(), 0);
    }

    // The SNMP service cannot open its trap port: the operator hears it among the start-up
    // messages, not from a box of the service's own.
    void trapPortProblemIsAStartupMessage()
    {
        QUdpSocket blocker;
        // The port is held on all IPv4 addresses until the test ends, so the service's own attempt
        // to open it must fail.
        QVERIFY(blocker.bind(QHostAddress::AnyIPv4, quint16(FreeUdpPort())));
        QSettings settings(QStringLiteral("Zelvane-group"), QStringLiteral("Quaxel"));
        const QVariant freePort = settings.value(QStringLiteral("SNMP/TrapPort"));
        settings.setValue(QStringLiteral("SNMP/TrapPort"), blocker.localPort());
        ModalBoxAnswerer answerer;
        // Any box would be answered here, so an unwanted one shows up in SeenBoxes below instead
        // of stopping the test to wait for a click.
        answerer.AnswerBoxes(QMessageBox::Ok);
        const std::unique_ptr<CKernel> kernel = MakeKernel(QStringLiteral("trapport"));
        // The free port goes back before the first check. A failed check leaves the function at
        // once, and later tests would then start with the busy port.
        settings.setValue(QStringLiteral("SNMP/TrapPort"), freePort);

        QVERIFY(answerer.SeenBoxes().isEmpty());
        // The problem is a warning, not a failed start: the SNMP service is still there and the
        // level is 1.
        QVERIFY(kernel->GetSNMP());
        QCOMPARE(kernel->GetStartupLevel(), 1);
        QStringList lines;
        kernel->GetStartupMessages(&lines);
        // The blank after the number belongs to the match: without it, port 5016 would also match
        // a line about port 50161.
        const QStringList trap = lines.filter(QStringLiteral("UDP-порт %1 ").arg(blocker.localPort()));
        QCOMPARE(trap.size(), 1);
        QVERIFY2(trap.first().startsWith(QStringLiteral("[Предупреждение] Не удается открыть UDP-порт")),
                 qPrintable(trap.first()));
    }

    void mibFilesSetAside_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one file") << 1;
        // One more than the text has room for is the smallest count at which the last file must
        // move to the details.
        QTest::newRow("more than the text names") << MibSetAsideBox::ShownLines + 1;
    }

    // Files a MIB load sets aside: among the start-up messages while the program starts
    // (a long list whole in their details), in a box over the main window after that.
    void mibFilesSetAside()
    {
        QFETCH(int, count);
        const std::unique_ptr<CKernel> kernel = MakeKernel(QStringLiteral("setaside"));
        const QString folder = TestPaths::Scratch() + QStringLiteral("/setaside");
        QVERIFY(QDir().mkpath(folder));
        QStringList files;
        for (int i = 0; i < count; ++i) {
            files.append(folder + QStringLiteral("/NOTES-%1.txt").arg(i));
            QFile file(files.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The content is plain text without a module definition, so the loader has to set the
            // file aside.
            file.write("No MIB module here.\n");
        }
        ModalBoxAnswerer answerer;
        answerer.AnswerBoxes(QMessageBox::Ok);

        // Set-aside files do not make the load fail: it returns true even though none of the files
        // given holds a module.
        QVERIFY(kernel->GetSMIData()->LoadModules({}, files));
        QVERIFY(answerer.SeenBoxes().isEmpty());
        QStringList lines;
        kernel->GetStartupMessages(&lines);
        const QStringList report = lines.filter(QStringLiteral("Эти файлы не загружены"));
        QCOMPARE(report.size(), 1);
        QVERIFY2(report.first().startsWith(
                     QStringLiteral("[Предупреждение] Эти файлы не загружены, остальные загружены без них:")),
                 qPrintable(report.first()));
        QVERIFY(report.first().contains(files.first()));
        QVERIFY(report.first().endsWith(QStringLiteral("Исправьте или уберите эти файлы в окне «MIB-файлы».")));
        // With one file, the first and the last are the same and stand in the text, so the details
        // must not name them. With ShownLines + 1 files the last is missing from the text and must
        // be in the details.
        const bool longList = count > MibSetAsideBox::ShownLines;
        QCOMPARE(report.first().contains(files.last()), !longList);
        QCOMPARE(kernel->GetStartupDetails().contains(files.last()), longList);

        // This call is the switch between the two ways of reporting: the same load before it adds
        // a start-up message, after it opens a box.
        kernel->EndStartup();
        QVERIFY(kernel->GetSMIData()->LoadModules({}, files));
        QCOMPARE(answerer.SeenBoxes().size(), 1);
        QCOMPARE(answerer.SeenBoxes().first().title, QStringLiteral("Загрузка MIB-файлов"));
        QCOMPARE(answerer.SeenBoxes().first().parent, &m_window);
        // The box carries the same text without the level label. The closing bracket of
        // "[Предупреждение] " is at index 15, so the text proper begins at 17, after the bracket
        // and the blank.
        QCOMPARE(answerer.SeenBoxes().first().text, report.first().mid(report.first().indexOf(u']') + 2));
        QStringList after;
        kernel->GetStartupMessages(&after);
        // A load after the start must leave the start-up messages as they were.
        QCOMPARE(after, lines);
    }

    void sharedParameters()
    {
        CKernel kernel;
        // Setting slot 5 first leaves slots 0 to 4 unset. They read as null, and so does slot 6,
        // which lies past the highest one set.
        kernel.SetParameter(5, QStringLiteral("five"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(kernel.GetParameter(i).isNull());
        QCOMPARE(kernel.GetParameter(5).toString(), QStringLiteral("five"));
        QVERIFY(kernel.GetParameter(6).isNull());

        // An OID action hands its arguments over through the shared slots: 0 takes the number 42,
        // 1 the OID list, 2 the flag and 3 the value 7. Slot 5 is outside that range and keeps its
        // text. The kernel has no action list here, so storing the values must work without an
        // action to trigger.
        kernel.RunOidAction(42, {QStringLiteral("1.3.6.1.2.1.1")}, true, 7);
        QCOMPARE(kernel.GetParameter(0).value<quint64>(), quint64(42));
        QCOMPARE(kernel.GetParameter(1).toStringList(), QStringList{QStringLiteral("1.3.6.1.2.1.1")});
        QCOMPARE(kernel.GetParameter(2).toBool(), true);
        QCOMPARE(kernel.GetParameter(3).toInt(), 7);
        QCOMPARE(kernel.GetParameter(5).toString(), QStringLiteral("five"));
    }

    void windowTitle()
    {
        auto kernel = MakeKernel(QStringLiteral("title"));
        kernel->SetWindowTitle(QStringLiteral("net.cfg"));
        // The title lands on the window passed to Init, with the program name appended after the
        // file name.
        QCOMPARE(m_window.windowTitle(), QStringLiteral("net.cfg - Zelvane Quaxel"));
    }

    void runOidActionTriggersTheDeviceAction()
    {
        auto kernel = MakeKernel(QStringLiteral("oidaction"));
        CountingAction other(kernel.get(), QStringLiteral("OtherAction"));
        CountingAction first(kernel.get(), QStringLiteral("ApparatureSNMPOidAction"));
        CountingAction second(kernel.get(), QStringLiteral("ApparatureSNMPOidAction"));
        // The kernel holds a pointer to this list, so the new contents take effect without another
        // Init. Two actions share the searched name to show that the search stops at the first.
        m_actions = {&other, &first, &second};
        kernel->RunOidAction(9, {}, false, 0);
        // The actions live on the stack, so the list is emptied before they go; otherwise it would
        // keep dangling pointers for the kernel and for later tests.
        m_actions.clear();
        QCOMPARE(other.triggered, 0);
        QCOMPARE(first.triggered, 1);
        QCOMPARE(second.triggered, 0);
        QCOMPARE(kernel->GetParameter(0).value<quint64>(), quint64(9));
    }

    // A kernel destroyed without the main window's close stops its SNMP threads before the
    // services they call back go.
    void destructionStopsSnmpFirst()
    {
        auto kernel = MakeKernel(QStringLiteral("snmpstop"));
        auto* snmp = static_cast<CSnmp*>(kernel->GetSNMP());
        QVERIFY(snmp->IsInitialised());
        QVERIFY(kernel->GetEventsModel());
        // Starts as true so that the test also fails if the events model is never destroyed and
        // the handler below never runs.
        bool snmpRunning = true;
        // The handler runs inside kernel.reset(), at the moment the events model goes. The SNMP
        // object must still exist then but be stopped already, so the order in the kernel's
        // teardown matters: stop SNMP, then destroy the services, then the SNMP object.
        QObject::connect(kernel->GetEventsModel(), &QObject::destroyed, [&] { snmpRunning = snmp->IsInitialised(); });
        kernel.reset();
        QVERIFY(!snmpRunning);
    }

    void raiseEventWaitsForTheLock()
    {
        auto kernel = MakeKernel(QStringLiteral("lock"));
        Blocker blocker(m_modulePath);
        QVERIFY(blocker.logged && blocker.blocked && blocker.release);
        // The counter belongs to the loaded module and may not be zero by now, so the checks
        // compare against this starting value.
        const int before = blocker.logged();
        const auto raise = [&kernel](const QString& first, bool noWait) {
            kernel->RaiseEvent(QStringLiteral("zelvaneQuaxelEventInformation"), {first}, 0, QHostAddress(), noWait);
        };

        // The module keeps the "block" event in its handler until release() is called, and the
        // kernel holds the event lock all that time.
        std::unique_ptr<QThread> holder(QThread::create(raise, QStringLiteral("block"), false));
        holder->start();
        // The next steps depend on the lock being held, so the test waits until the module reports
        // that it has the event.
        QTRY_COMPARE(blocker.blocked(), 1);

        // Not waiting: dropped at once while the lock is held.
        raise(QStringLiteral("dropped"), true);
        // This call runs on the test's own thread, which is also the one that calls release()
        // later; had it waited, the test would hang. The count is unchanged because the held event
        // has not been logged yet either.
        QCOMPARE(blocker.logged(), before);

        // Waiting: handled once the holder lets go.
        std::unique_ptr<QThread> waiter(QThread::create(raise, QStringLiteral("waited"), false));
        waiter->start();
        // Still running after 200 ms means that the thread is waiting for the lock and its event
        // was not dropped.
        QVERIFY(!waiter->wait(200));
        blocker.release();
        QVERIFY(holder->wait(10000));
        QVERIFY(waiter->wait(10000));
        // Two more than before: "block" and "waited" are logged, "dropped" is not.
        QCOMPARE(blocker.logged(), before + 2);
    }

    void shutdownDropsWaitingEvents()
    {
        auto kernel = MakeKernel(QStringLiteral("shutdown"));
        Blocker blocker(m_modulePath);
        const int before = blocker.logged();
        QVERIFY(kernel->GetEventTypes());
        // Read before the shutdown, since GetEventTypes returns null afterwards and the snapshot
        // is compared with this count.
        const QStringList names = kernel->GetEventTypes()->GetEventTypeNames();
        QVERIFY(!names.isEmpty());

        // The save action runs while shutdown holds the event lock: a thread raising an
        // event then must give up on seeing the closing flag, or this would hang.
        kernel->GetSNMPcHubnames()->SetModified();
        RecordingAction save(&m_window, QStringLiteral("Action_SaveConfig_GUI"));
        bool waiterEnded = false;
        QObject::connect(save.action, &QAction::triggered, save.action, [&] {
            // The slot runs within Shutdown, and the raising thread is started and awaited inside
            // it. If that thread kept waiting for the lock, wait() would give up after 10 seconds
            // and waiterEnded would stay false.
            std::unique_ptr<QThread> waiter(QThread::create([&kernel] {
                kernel->RaiseEvent(QStringLiteral("zelvaneQuaxelEventInformation"), {QStringLiteral("late")}, 0,
                                   QHostAddress(), false);
            }));
            waiter->start();
            waiterEnded = waiter->wait(10000);
        });
        kernel->Shutdown();
        // The window outlives this test. Left on it, the action could be triggered by a later
        // kernel's shutdown, with handlers that refer to locals already gone.
        delete save.action;
        QVERIFY(waiterEnded);
        QCOMPARE(save.triggers, QStringList{QStringLiteral("Action_SaveConfig_GUI|initial")});

        QVERIFY(kernel->IsClosing());
        QVERIFY(!kernel->GetEventTypes());
        // The live service is gone, but the snapshot still has as many event types as before, for
        // code that reads them after the shutdown.
        QCOMPARE(kernel->GetEventTypesSnapshot().size(), names.size());
        kernel->RaiseEvent(QStringLiteral("zelvaneQuaxelEventInformation"), {QStringLiteral("after")}, 0,
                           QHostAddress(), false);
        // Neither "late", raised during the shutdown, nor "after", raised once it was done, has
        // reached the module.
        QCOMPARE(blocker.logged(), before);
    }

    void priorities()
    {
        auto kernel = MakeKernel(QStringLiteral("priorities"));
        QSignalSpy changed(kernel.get(), &IKernel::EventPrioritiesPropertiesChanged);
        // The map names priority 2 and no other, so asking for priority 3 afterwards gives
        // properties with an invalid colour instead of an error.
        QMap<int, EventPriorityProperties> map;
        map[2].markerShape = 4;
        map[2].itemColour = Qt::red;
        kernel->SetPriorityProperties(map);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(kernel->GetPriorityProperties(2).markerShape, 4);
        QVERIFY(!kernel->GetPriorityProperties(3).itemColour.isValid());
        QVERIFY(kernel->IsModified());

        MailingParams group;
        kernel->SetMailingGroups({{QStringLiteral("ops"), group}});
        QCOMPARE(kernel->GetMailingGroups().keys(), QStringList{QStringLiteral("ops")});
        // A reset empties the mailing groups and brings back default priorities: 6 has a valid
        // colour although the map set above had no entry for it. It does not emit the change
        // signal, so the count stays at 1.
        kernel->ResetEventSettings();
        QVERIFY(kernel->GetMailingGroups().isEmpty());
        QVERIFY(kernel->GetPriorityProperties(6).itemColour.isValid());
        QCOMPARE(changed.count(), 1);
    }

    // The save depends on three inputs: auto-save must be on, something must be modified, and the
    // file name picks the action. Without a name the GUI action asks the operator; with one the
    // silent action gets the name as its text.
    void configTriggers_data()
    {
        // clang-format off
        QTest::addColumn<bool>("autoSave");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("triggered");
        QTest::newRow("modified, no file") << true << true << QString()
                                           << QStringList{QStringLiteral("Action_SaveConfig_GUI|initial")};
        QTest::newRow("modified, file") << true << true << QStringLiteral("/tmp/net.cfg")
                                        << QStringList{QStringLiteral("Action_SaveConfig_Silent|/tmp/net.cfg")};
        QTest::newRow("nothing modified") << true << false << QStringLiteral("/tmp/net.cfg") << QStringList{};
        QTest::newRow("auto-save off") << false << true << QStringLiteral("/tmp/net.cfg") << QStringList{};
        // clang-format on
    }

    void configTriggers()
    {
        QFETCH(bool, autoSave);
        QFETCH(QString, file);
        QFETCH(bool, modified);
        QFETCH(QStringList, triggered);
        CSettings settings;
        settings.SetLastConfigAutoSave(autoSave);
        settings.SetLastConfigFileName(file);
        QWidget window;
        FakeKernel kernel;
        kernel.mainWindow = &window;
        kernel.settings = &settings;
        kernel.modified = modified;
        RecordingAction gui(&window, QStringLiteral("Action_SaveConfig_GUI"));
        RecordingAction silent(&window, QStringLiteral("Action_SaveConfig_Silent"));
        CConfigActions actions;
        // Called before a kernel is set, OnShutdown must do nothing, although both actions already
        // exist on the window.
        actions.OnShutdown();
        QVERIFY(gui.triggers.isEmpty() && silent.triggers.isEmpty());
        actions.SetKernel(&kernel);
        actions.OnShutdown();
        // Joining both records also catches a trigger of the wrong action, or of both, since a row
        // expects one entry at most.
        QCOMPARE(gui.triggers + silent.triggers, triggered);
    }

    void startupTriggers_data()
    {
        // clang-format off
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("autoLoad");
        QTest::addColumn<QStringList>("triggered");
        // A new configuration is triggered in every row; the silent load comes on top of it when
        // there is a file name and auto-load is on.
        QTest::newRow("file, auto-load")
            << QStringLiteral("/tmp/a.cfg") << true
            << QStringList{QStringLiteral("Action_NewConfig|initial"), QStringLiteral("Action_LoadConfig_Silent|/tmp/a.cfg")};
        QTest::newRow("file, no auto-load") << QStringLiteral("/tmp/a.cfg") << false
                                            << QStringList{QStringLiteral("Action_NewConfig|initial")};
        QTest::newRow("no file") << QString() << true << QStringList{QStringLiteral("Action_NewConfig|initial")};
        // clang-format on
    }

    void startupTriggers()
    {
        QFETCH(QString, file);
        QFETCH(bool, autoLoad);
        QFETCH(QStringList, triggered);
        CSettings settings;
        settings.SetLastConfigFileName(file);
        settings.SetLastConfigAutoLoad(autoLoad);
        QWidget window;
        FakeKernel kernel;
        kernel.mainWindow = &window;
        kernel.settings = &settings;
        RecordingAction newConfig(&window, QStringLiteral("Action_NewConfig"));
        RecordingAction load(&window, QStringLiteral("Action_LoadConfig_Silent"));
        CConfigActions actions;
        actions.SetKernel(&kernel);
        actions.OnStartup();
        // The lists are joined in a fixed order, so this compares which actions fired and with
        // what text, not which of them fired first.
        QCOMPARE(newConfig.triggers + load.triggers, triggered);
    }

    void programFolderWithSeparators_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("usable");
        QTest::newRow("semicolon") << QStringLiteral("program;copy") << true;
        // Unix path lists are split at colons, so a folder name with a colon cannot be told from
        // two entries, while a semicolon is an ordinary character there.
        QTest::newRow("colon") << QStringLiteral("program:copy") << false;
    }

    // The program's own MIB folders reach the MIB database whole, or the start says why not.
    void programFolderWithSeparators()
    {
        QFETCH(QString, tag);
        QFETCH(bool, usable);
        const QString folder = UserFileFixture::Create(
            tag, {QStringLiteral("root:r:5"), QStringLiteral("guest::1"), QStringLiteral("oper:o:2")});
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Modules/Optional")));
        // The MIB folders are copied from the stage so that they lie below the folder whose name
        // holds the separator.
        for (const char* mibs : {"iana", "ietf", "custom"}) {
            const QString from = TestPaths::StageDir() + QStringLiteral("/MIBs/") + QLatin1String(mibs);
            const QString to = folder + QStringLiteral("/MIBs/") + QLatin1String(mibs);
            QVERIFY(QDir().mkpath(to));
            for (const QString& name : QDir(from).entryList(QDir::Files))
                QVERIFY(QFile::copy(from + u'/' + name, to + u'/' + name));
        }
        CKernel kernel;
        QVERIFY(kernel.Init(&m_window, nullptr, nullptr, &m_actions));

        QStringList messages;
        kernel.GetStartupMessages(&messages);
        // The start succeeds in both rows; the unusable folder is reported by one message that
        // names the colon.
        QCOMPARE(messages.filter(QStringLiteral("«:»")).size(), usable ? 0 : 1);
        const QStringList paths = kernel.GetSMIData()->GetSearchPaths();
        QCOMPARE(paths.size(), 5);
        // A path cut at the separator would leave a piece such as "copy/MIBs/iana", which does not
        // begin with the program folder.
        for (const QString& path : paths)
            QVERIFY2(path.startsWith(folder + QStringLiteral("/MIBs/")), qPrintable(path));
        if (!usable)
            return;

        // What a new configuration loads: the program's own module and what it imports.
        QVERIFY(kernel.GetSMIData()->LoadModules({}, kernel.GetSettings()->GetPreloadedMIBFiles()));
        // The collector is filled while the OID tree is built, so it has to be passed to
        // CreateOidTreeModel before its groups are read.
        MibTrapCollector collector(&kernel);
        kernel.CreateOidTreeModel(&collector);
        QCOMPARE(collector.GetTypesByGroup().value(QStringLiteral("zelvaneQuaxelEventsGroup")).size(), 12);
        // The name resolves to the object's own OID: the instance part ".0" is not in the result.
        QCOMPARE(kernel.GetSMIData()->GetNumericOid(QStringLiteral("sysDescr.0")), QStringLiteral("1.3.6.1.2.1.1.1"));
    }
};

} // namespace

// The test object holds a QWidget, which needs a QApplication to exist first; this macro creates
// it before the object.
QTEST_MAIN(tst_kernel)
#include "tst_kernel.moc"
