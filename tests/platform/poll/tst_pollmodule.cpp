// The plug-in as the program sees it: its action, and what the operator is told when no
// ICMP socket may be opened.
#include "CBaseAction.h"
#include "CPollModule.h"
#include "CSnmp.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "FakeSettings.h"
#include "RefusingIcmpOpener.h"

#include <QMessageBox>
#include <QtTest>

#include <memory>

// The main window is made anew for each test, while the kernel and the containers last for the
// whole run. m_snmp is never initialised, because these tests poll over ICMP only.
class TestPollModule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pingAction();
    void icmpUnavailableToldOnce();

private:
    QList<QMessageBox*> Boxes() const;

    std::unique_ptr<QWidget> m_mainWindow;
    FakeSettings m_settings;
    FakeItemsContainer m_items;
    CSnmp m_snmp;
    FakeKernel m_kernel;
};

void TestPollModule::init()
{
    m_mainWindow = std::make_unique<QWidget>();
    m_kernel.mainWindow = m_mainWindow.get();
    m_kernel.settings = &m_settings;
    m_kernel.itemsContainer = &m_items;
    m_kernel.snmp = &m_snmp;
}

void TestPollModule::cleanup()
{
    // The modules are locals of the test functions and so are gone by now. The kernel's window
    // pointer is stale from here until init() sets it again.
    m_mainWindow.reset();
}

QList<QMessageBox*> TestPollModule::Boxes() const
{
    // Searches at every depth, but finds only boxes that have the main window as an ancestor.
    return m_mainWindow->findChildren<QMessageBox*>();
}

void TestPollModule::pingAction()
{
    CPollModule module(&m_kernel, std::make_unique<RefusingIcmpOpener>());
    QList<ActionDesc> actions;
    module.GetActions(&actions);
    QCOMPARE(actions.size(), 1);
    auto* action = qobject_cast<CBaseAction*>(actions.first().action);
    QVERIFY(action);
    QCOMPARE(action->objectName(), QStringLiteral("Action_PingSelectedApparat"));
    // Found by the map among the main window's direct children.
    QCOMPARE(
        m_mainWindow->findChild<QAction*>(QStringLiteral("Action_PingSelectedApparat"), Qt::FindDirectChildrenOnly),
        action);
    QVERIFY(actions.first().places.isEmpty());
    for (int role = 0; role <= 5; ++role)
        QVERIFY(action->IsEnabledForRole(role));
    action->trigger();
    QVERIFY(action->IsContextChanged());
}

void TestPollModule::icmpUnavailableToldOnce()
{
    for (quint64 uid : {1, 2}) {
        ItemParams params;
        params.type = 1;
        params.uid = uid;
        params.address = QHostAddress(QStringLiteral("127.0.0.1"));
        params.pollType = 1;
        params.pollPeriod = 1000;
        m_items.AddDevice(params);
    }
    auto opener = std::make_unique<RefusingIcmpOpener>();
    // Ownership moves into the module on the next line; this plain pointer still reads the attempt
    // count and is good only while the module keeps the opener.
    RefusingIcmpOpener* refusing = opener.get();
    CPollModule module(&m_kernel, std::move(opener));
    // Several periods of both devices: one box, which does not block the program.
    QTRY_VERIFY_WITH_TIMEOUT(refusing->attempts >= 6, 15000);
    // Two devices tried in three periods give the six attempts waited for, yet there is one box.
    // No start call was needed: constructing the module sets the polling going.
    QCOMPARE(Boxes().size(), 1);
    QMessageBox* box = Boxes().first();
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QVERIFY(box->text().contains(QStringLiteral("ICMP")));
    QVERIFY(m_kernel.RaisedEvents().isEmpty());
    box->close();
    // Waited for rather than checked at once, because a closed box may be deleted only when the
    // event loop runs again.
    QTRY_VERIFY(Boxes().isEmpty());
    module.Shutdown();
}

// QTEST_MAIN creates a QApplication when Qt Widgets is enabled for the build, which the window and
// the message box need.
QTEST_MAIN(TestPollModule)
#include "tst_pollmodule.moc"
