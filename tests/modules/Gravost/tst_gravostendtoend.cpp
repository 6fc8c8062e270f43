// End to end: the real kernel and main window load the catalogue, the device SNMP module
// and the picture container from the program folder. A senior operator adds devices of two
// models; the device SNMP dialog's read then walks the catalogue's subtrees of one of them
// against a real agent.
#include "CMainWindow.h"
#include "DeviceModelsData.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "LoginAnswer.h"
#include "ModalBoxAnswerer.h"
#include "SnmpAgent.h"
#include "TestPaths.h"
#include "UserFileFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

bool CopyPlugin(const QString& folder, const QString& place, const QString& file)
{
    QDir().mkpath(folder + "/" + place);
    return QFile::copy(TestPaths::StageDir() + "/" + place + "/" + file, folder + "/" + place + "/" + file);
}

IItem* DeviceNamed(IItemsContainer* items, const QString& name)
{
    IItem* root = items->GetRootItem();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        if (root->GetChild(i)->GetName() == name)
            return root->GetChild(i);
    }
    return nullptr;
}

QWidget* TopLevel(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Chooses the model, fills the fields and adds the device.
void Add(QWidget* dialog, int entry, const QString& name, const QString& address, const QString& description)
{
    dialog->findChild<QComboBox*>(QStringLiteral("modelCombo"))->setCurrentIndex(entry);
    dialog->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->setText(name);
    dialog->findChild<QLineEdit*>(QStringLiteral("ipLineEdit"))->setText(address);
    dialog->findChild<QTextEdit*>(QStringLiteral("descriptionTextEdit"))->setPlainText(description);
    dialog->findChild<QPushButton*>(QStringLiteral("addApparatureBtn"))->click();
}

} // namespace

class TestGravostEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void seniorOperatorAddsAndReads();

private:
    SnmpAgent m_agent;
    ModalBoxAnswerer m_answerer;
    std::unique_ptr<CMainWindow> m_window;
};

void TestGravostEndToEnd::initTestCase()
{
    QVERIFY2(m_agent.Start(), "snmpd did not start");
    const QString folder =
        UserFileFixture::Create(QStringLiteral("gravost"), {QStringLiteral("guest::1"), QStringLiteral("root:p5:5"),
                                                            QStringLiteral("senior:p3:3")});
    QVERIFY(CopyPlugin(folder, "Modules/Optional", "Gravost.so"));
    QVERIFY(CopyPlugin(folder, "Modules/Optional", "Morvask.so"));
    QVERIFY(CopyPlugin(folder, "Modules/Pictures", "Vortelle.so"));

    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    QSettings settings;
    settings.setValue(QStringLiteral("SNMP/TrapPort"), SnmpAgent::FreeUdpPort());
    settings.setValue(QStringLiteral("SNMP/RequestTimeout"), 1000);
    settings.setValue(QStringLiteral("SNMP/RequestRetryCount"), 1);
    settings.sync();

    // Boxes are answered so that an unexpected one fails the test instead of hanging it.
    m_answerer.AnswerBoxes(QMessageBox::Ok, 4);
    m_window = std::make_unique<CMainWindow>();
    m_window->UpdateActionsForRole();
    m_answerer.HandleNextDialog(LoginAnswer(QStringLiteral("senior"), QStringLiteral("p3")));
    m_window->OnLogin();
    QCOMPARE(m_window->GetKernel()->GetUserRole(), 3);
}

void TestGravostEndToEnd::cleanupTestCase()
{
    delete TopLevel(QStringLiteral("ApparatureDialog"));
    m_window.reset();
}

void TestGravostEndToEnd::seniorOperatorAddsAndReads()
{
    // The action right after the built-in "add device" in each of its four places, enabled.
    QAction* action = nullptr;
    const QList<QWidget*> places = {m_window->findChild<QMenu*>(QStringLiteral("apparatMenu")),
                                    m_window->findChild<QMenu*>(QStringLiteral("sceneContextMenu")),
                                    m_window->findChild<QMenu*>(QStringLiteral("itemTreeContextMenu")),
                                    m_window->findChild<QToolBar*>(QStringLiteral("apparatToolbar"))};
    for (QWidget* place : places) {
        QVERIFY(place);
        QStringList names;
        for (QAction* entry : place->actions())
            names.append(entry->objectName());
        const qsizetype at = names.indexOf(QStringLiteral("AddGravostAction"));
        QVERIFY2(at > 0, qPrintable(place->objectName()));
        QCOMPARE(names.at(at - 1), QStringLiteral("AddApparatureAction"));
        action = place->actions().at(at);
    }
    QVERIFY(action->isEnabled());

    // Two devices of two models in a row from the open dialog.
    m_answerer.HandleNextDialog([](QWidget* dialog) {
        Add(dialog, 9, QStringLiteral("agent-9"), QStringLiteral("127.0.0.1"), QStringLiteral("стойка 1"));
        Add(dialog, 0, QStringLiteral("mux-0"), QStringLiteral("10.0.0.5"), QStringLiteral("стойка 2"));
        dialog->findChild<QPushButton*>(QStringLiteral("closeBtn"))->click();
    });
    action->trigger();

    IKernel* kernel = m_window->GetKernel();
    IItemsContainer* items = kernel->GetItemsContainer();
    IItem* agent = DeviceNamed(items, QStringLiteral("agent-9"));
    IItem* mux = DeviceNamed(items, QStringLiteral("mux-0"));
    QVERIFY(agent);
    QVERIFY(mux);
    const QStringList designations = DeviceModelsData::Designations();
    QCOMPARE(agent->GetPicturePath(), "App--" + designations.at(7));
    QCOMPARE(mux->GetPicturePath(), "App--" + designations.at(0));
    // The container's pictures, not the host's placeholders.
    QCOMPARE(kernel->GetPixmap(agent->GetPicturePath())->size(), QSize(48, 48));
    QCOMPARE(kernel->GetPixmap(mux->GetPicturePath())->size(), QSize(48, 48));
    QCOMPARE(agent->GetAddress(), QHostAddress(QStringLiteral("127.0.0.1")));
    QCOMPARE(mux->GetDescription(), QStringLiteral("стойка 2"));
    QStringList subtrees;
    mux->GetOIDs(&subtrees);
    QCOMPARE(subtrees.size(), 29);
    agent->GetOIDs(&subtrees);
    QCOMPARE(subtrees.size(), 17);

    // The device SNMP dialog's read walks the catalogue's subtrees and stores nothing else.
    agent->SetSNMPPort(m_agent.Port());
    items->SelectByUID(agent->GetUID());
    QAction* read = m_window->findChild<QAction*>(QStringLiteral("ApparatureSNMPAction"));
    QVERIFY(read);
    QVERIFY(read->isEnabled());
    read->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(TopLevel(QStringLiteral("ApparatureDialog")), 10000);
    // The IP address table is the last subtree read.
    QMap<QString, QVariant> values;
    QTRY_VERIFY_WITH_TIMEOUT((items->GetPropertiesByUID(agent->GetUID(), &values),
                              values.contains(QStringLiteral("1.3.6.1.2.1.4.20.1.1.127.0.0.1"))),
                             10000);
    QVERIFY(values.contains(QStringLiteral("1.3.6.1.2.1.1.1.0")));
    QVERIFY(values.contains(QStringLiteral("1.3.6.1.2.1.2.2.1.2.1")));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bool inside = false;
        for (const QString& subtree : std::as_const(subtrees))
            inside = inside || it.key().startsWith(subtree + QLatin1Char('.'));
        QVERIFY2(inside, qPrintable(it.key()));
    }
    // No box on the way: no start-up message and no input error.
    QVERIFY(m_answerer.SeenBoxes().isEmpty());
}

QTEST_MAIN(TestGravostEndToEnd)
#include "tst_gravostendtoend.moc"
