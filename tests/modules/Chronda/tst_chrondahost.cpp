// The program's module host loads the staged events log plug-in, binds its exports and
// drives it through start-up and shutdown.
#include "CModuleManager.h"
#include "ChrondaHarness.h"
#include "TestPaths.h"
#include "UiParams.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

class TestChrondaHost : public QObject
{
    Q_OBJECT

private slots:
    void hostDrivesTheModule();
};

void TestChrondaHost::hostDrivesTheModule()
{
    // A program folder that holds only this plug-in.
    const QString program = QDir(TestPaths::Scratch()).filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(program + QStringLiteral("/Modules/Optional")));
    // The link fails if the name is already taken, so the scratch folder must not hold one from
    // before.
    QVERIFY(QFile::link(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/Chronda.so"),
                        program + QStringLiteral("/Modules/Optional/Chronda.so")));
    // Set before the host is created, so that it looks for modules in this folder.
    qputenv("QUAXEL_PROGRAM_DIR", program.toUtf8());

    FakeKernel kernel;
    RecordingItemsContainer items;
    FakeSettings settings;
    LogEventTypes eventTypes;
    kernel.itemsContainer = &items;
    kernel.settings = &settings;
    kernel.eventTypes = &eventTypes;
    // The file name and automatic saving are set up front, since the shutdown below depends on
    // both.
    settings.eventLogFileName = QDir(TestPaths::Scratch()).filePath(QStringLiteral("host.log"));
    settings.eventLogAutoSave = true;

    CModuleManager host;
    QStringList errors;
    QVERIFY2(host.LoadModules(&kernel, &errors), qPrintable(errors.join(QLatin1Char('\n'))));
    QWidget mainWindow;
    QWidget fallback;
    QList<CBaseAction*> actions;
    host.InsertModuleActions(&mainWindow, &fallback, &actions, &errors);
    // The plug-in adds pages but no actions of its own.
    QVERIFY(actions.isEmpty());
    QVERIFY(errors.isEmpty());
    QTabWidget left, right, bottom;
    UiParams tabs{&left, &right, &bottom};
    host.CreateModulePages(&tabs);
    QCOMPARE(bottom.count(), 2);
    // Both pages go to the bottom tabs; the side tabs stay empty.
    QCOMPARE(left.count() + right.count(), 0);

    const EventTypeProperties type = ChrondaHarness::Type(QStringLiteral("zelvaneQuaxelEventPollBad"), 4);
    host.LogEvent(&type, {QString()}, 7, QHostAddress());
    // Taken from page 1 and valid only until DeleteModules removes the pages, so it is not used
    // after that.
    auto* history = bottom.widget(1)->findChild<QTableView*>();
    QCOMPARE(history->model()->rowCount(), 1);
    // One update for the raised counter; confirming the poll event below adds the second, which
    // lowers it.
    QCOMPARE(items.CountUpdates().size(), 1);
    host.ConfirmAllApparatEvents(7, true);
    QCOMPARE(history->model()->index(0, 0).data().toString(), QStringLiteral("Да"));
    QCOMPARE(items.CountUpdates().size(), 2);

    // Shutdown saves with automatic saving on; deleting the module removes its pages.
    host.ShutdownModules();
    QFile log(settings.eventLogFileName);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // One logged row makes one line in the file.
    QCOMPARE(log.readAll().count('\n'), 1);
    // A shutdown that saved also empties the log, while the page itself still exists.
    QCOMPARE(history->model()->rowCount(), 0);
    host.DeleteModules();
    QCOMPARE(bottom.count(), 0);
    host.LogEvent(&type, {QString()}, 7, QHostAddress());
    // Still the two updates from before: an event sent after the module is gone reaches no log and
    // raises no counter.
    QCOMPARE(items.CountUpdates().size(), 2);
}

QTEST_MAIN(TestChrondaHost)
#include "tst_chrondahost.moc"
