// The external applications module under the English translation, loaded as the host
// loads it: nothing of it is left in Russian.
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "IModule.h"
#include "ModalBoxAnswerer.h"
#include "ModuleExports.h"
#include "ModuleParams.h"
#include "RussianLeft.h"

#include <QAction>
#include <QDialog>
#include <QLibrary>
#include <QSettings>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Item ids in the fake container. NoAddress is the item stored without a host address.
constexpr quint64 Device = 5;
constexpr quint64 OtherDevice = 6;
constexpr quint64 NoAddress = 8;

// The values index the list that GetActions() fills, so their order must match the order in which
// the module returns its actions.
enum ActionIndex
{
    Settings,
    Telnet,
    SSH
};

// The plug-in's module object over a kernel with three items; both client lines name a
// program that does not exist.
struct PelloryFixture
{
    // The client lines are in QSettings before the module object exists, so it finds them whenever
    // it reads them. If create() returns null the action list stays empty, and windows() reports
    // that before it uses an action.
    explicit PelloryFixture(CreateModuleObjectFn create)
    {
        QSettings store;
        store.setValue(QStringLiteral("Pellory/TelnetClientCmdLine"), QStringLiteral("/nonexistent/telnet $IPAddress"));
        store.setValue(QStringLiteral("Pellory/SSHClientCmdLine"), QStringLiteral("/nonexistent/ssh $IPAddress"));
        kernel.mainWindow = &mainWindow;
        kernel.itemsContainer = &items;
        items.SetItem(Device, QStringLiteral("router"), QHostAddress(QStringLiteral("127.0.0.1")));
        items.SetItem(OtherDevice, QStringLiteral("switch"), QHostAddress(QStringLiteral("127.0.0.2")));
        items.SetItem(NoAddress, QStringLiteral("lan"));
        ModuleParams params;
        params.kernel = &kernel;
        module.reset(create(&params));
        if (module)
            module->GetActions(&actions);
    }

    // The boxes that firing the action with each selection shows.
    QStringList Boxes(int action, const QList<QList<quint64>>& selections)
    {
        // Fires the action once per selection and returns what is wrong: Russian left in a title
        // or text, or a wrong number of boxes. An empty list means success.
        answerer.Clear();
        QStringList texts;
        for (const QList<quint64>& selection : selections) {
            items.selected = selection;
            // The answer is set up before the trigger, because a modal box holds trigger() until
            // it is closed.
            answerer.AnswerBoxes(QMessageBox::Ok);
            actions[action].action->trigger();
        }
        for (const ModalBoxAnswerer::Seen& box : answerer.SeenBoxes())
            texts << box.title << box.text;
        QStringList found = RussianLeft::InTexts(QStringLiteral("message box"), texts);
        // Without a box there is no text to search, so the count is checked too: three selections
        // with two boxes add "2 boxes shown instead of 3".
        if (answerer.SeenBoxes().size() != selections.size())
            found << QStringLiteral("%1 boxes shown instead of %2")
                         .arg(answerer.SeenBoxes().size())
                         .arg(selections.size());
        return found;
    }

    // Members are destroyed in reverse order, so the module goes before the kernel, the items and
    // the window it was given pointers to.
    QWidget mainWindow;
    FakeItemsContainer items;
    FakeKernel kernel;
    ModalBoxAnswerer answerer;
    std::unique_ptr<IModule> module;
    QList<ActionDesc> actions;
};

} // namespace

using Opener = std::function<QStringList(PelloryFixture*)>;
// Lets a test data column hold the function that each row runs.
Q_DECLARE_METATYPE(Opener)

class TestPelloryEnglish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windows_data();
    void windows();

private:
    QLibrary m_library;
    CreateModuleObjectFn m_create = nullptr;
};

// The names come first because the fixture's default QSettings takes its place from them. The
// translation is installed before the library is loaded.
void TestPelloryEnglish::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    QVERIFY(RussianLeft::InstallEnglish());
    m_library.setFileName(qEnvironmentVariable("PELLORY_LIBRARY"));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_create = reinterpret_cast<CreateModuleObjectFn>(m_library.resolve("CreateModuleObject"));
    QVERIFY(m_create);
}

void TestPelloryEnglish::windows_data()
{
    // Selections that a client action must refuse: nothing, two items, and one item without an
    // address.
    const QList<QList<quint64>> refused{{}, {Device, OtherDevice}, {NoAddress}};
    QTest::addColumn<Opener>("open");
    QTest::newRow("actions") << Opener([](PelloryFixture* f) {
        QList<QAction*> actions;
        for (const ActionDesc& desc : std::as_const(f->actions))
            actions.append(desc.action);
        return RussianLeft::InActions(actions);
    });
    QTest::newRow("settings dialog") << Opener([](PelloryFixture* f) {
        // The failure text stands until the handler replaces it, so a dialog that never opens
        // fails the row.
        QStringList found{QStringLiteral("no dialog opened")};
        f->answerer.HandleNextDialog([&found](QWidget* dialog) {
            found = RussianLeft::InWindow(dialog);
            qobject_cast<QDialog*>(dialog)->reject();
        });
        f->actions[Settings].action->trigger();
        return found;
    });
    QTest::newRow("telnet: selection refused")
        << Opener([refused](PelloryFixture* f) { return f->Boxes(Telnet, refused); });
    QTest::newRow("ssh: selection refused") << Opener([refused](PelloryFixture* f) { return f->Boxes(SSH, refused); });
    // One valid device passes the selection checks. The program named in the client line does not
    // exist, so one box is expected from each client.
    QTest::newRow("clients fail to start")
        << Opener([](PelloryFixture* f) { return f->Boxes(Telnet, {{Device}}) + f->Boxes(SSH, {{Device}}); });
}

void TestPelloryEnglish::windows()
{
    // Each row gets its own fixture, so answers and selections do not carry over to the next row.
    QFETCH(Opener, open);
    PelloryFixture f(m_create);
    QVERIFY(f.module);
    QCOMPARE(f.actions.size(), 3);
    const QStringList russian = open(&f);
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPelloryEnglish)
#include "tst_pelloryenglish.moc"
