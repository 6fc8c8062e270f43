// End to end: the real kernel and main window load the device view and the device SNMP
// module from the program folder; an operator opens the view of a device served by a real
// agent, found through the hub-names table by the agent's sysObjectID. The view follows the
// agent's interface and a trap, writes to the agent, opens the device SNMP dialog, and asks
// whether to stop once the agent is gone.
#include "CMainWindow.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "ISMIData.h"
#include "ItemParams.h"
#include "LoginAnswer.h"
#include "ModalBoxAnswerer.h"
#include "ProgramSettingsFixture.h"
#include "ScreenShot.h"
#include "SnmpAgent.h"
#include "TestPaths.h"
#include "Text8Bit.h"
#include "UserFileFixture.h"
#include "WindowGeometry.h"

#include <QDirIterator>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

const QColor Up(0, 200, 0);
const QColor Down(200, 0, 0);
const QColor Rack(0, 0, 200);
const QColor Other(255, 255, 255);

// One port shows ifOperStatus.1; a variable shows a value only a trap brings (the agent has
// no such object); a menu writes sysContact.0 at once and opens the device SNMP dialog.
const QString LiveFile = QStringLiteral(R"(VERSION NOCONFIRM
APPNAME "Живой"
MENUDEF "Hub" {
  POPUP "Устройство" {
    SETNOW "Контакт" "sysContact.0" "noc-live"
    LIST "Система" "system" 0
    EDIT "Правка контакта" "SNMPv2-MIB|sysContact.0"
    LIST "Состояние порта" "IF-MIB|ifOperStatus.1"
  }
}
HUBDEF {
  CHASSIS BITMAP "chassis.bmp"
  POLLPERSEC 20
  MENUS { "Hub" }
  SLOTGROUP {
    SLOTPOS { 1 AT 0 0 SIZE 160 60 }
    SLOTTYPE 'card' { DEFAULT USES SLOTDEF "card" }
    SLOTDEF "card" {
      PORTGROUP {
        PORTPOS { 1 AT 20 20 }
        PORTTYPE "IF-MIB|ifOperStatus.$port" {
          "up" USES PORTDEF "port" BITMAP "up.bmp"
          "down" USES PORTDEF "port" BITMAP "down.bmp"
        }
        PORTDEF "port" {
          VAR "enterprises.32473.7.5.0" {
            VARPOS { 1 AT 100 20 }
            "rack 9" USES BITMAP "rack.bmp"
            CHANGE USES BITMAP "rack.bmp"
            DEFAULT USES BITMAP "other.bmp"
          }
        }
      }
    }
  }
}
)");

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WriteBitmap(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "BMP");
}

bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

QWidget* TopLevel(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    }
    return nullptr;
}

QColor ChassisPixel(QWidget* view, QPoint point)
{
    const auto* graphics = view->findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
    const QList<QGraphicsItem*> items = graphics->scene()->items();
    for (const QGraphicsItem* item : items) {
        if (item->type() == QGraphicsPixmapItem::Type)
            return static_cast<const QGraphicsPixmapItem*>(item)->pixmap().toImage().pixelColor(point);
    }
    return QColor();
}

QAction* MenuEntry(QWidget* view, const QString& menuTitle, const QString& text)
{
    for (QAction* entry : view->findChild<QMenuBar*>(QStringLiteral("menubar"))->actions()) {
        if (entry->text() != menuTitle || !entry->menu())
            continue;
        for (QAction* action : entry->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

} // namespace

class TestBrenvikLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void liveView();

private:
    QString m_folder;
    SnmpAgent m_agent;
    ModalBoxAnswerer m_boxes;
    std::unique_ptr<CMainWindow> m_window;
};

void TestBrenvikLive::initTestCase()
{
    QVERIFY2(m_agent.Start(QStringLiteral("sysObjectID .1.3.6.1.4.1.32473.7.1\n")), "snmpd did not start");
    m_folder =
        UserFileFixture::Create(QStringLiteral("brenvik"),
                                {QStringLiteral("guest::1"), QStringLiteral("root:p5:5"), QStringLiteral("oper:p2:2")});
    for (const char* plugin : {"Brenvik.so", "Morvask.so"}) {
        const QString name = QLatin1String(plugin);
        QDir().mkpath(m_folder + QStringLiteral("/Modules/Optional"));
        QVERIFY(QFile::copy(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/") + name,
                            m_folder + QStringLiteral("/Modules/Optional/") + name));
    }
    QVERIFY(CopyTree(TestPaths::StageDir() + QStringLiteral("/MIBs"), m_folder + QStringLiteral("/MIBs")));

    // The hubview folder as SNMPc installs it: the table, a file, its pictures.
    const QString hubview = m_folder + QStringLiteral("/hubview");
    QVERIFY(WriteFile(hubview + QStringLiteral("/hubnames.txt"),
                      "1.3.6.1.4.1.11.*    other.bit\r\n\"1.3.6.1.4.1.32473.*\"    live.bit\r\n"));
    QVERIFY(WriteFile(hubview + QStringLiteral("/live.bit"), Text8Bit::Encode(LiveFile)));
    QVERIFY(WriteBitmap(hubview + QStringLiteral("/chassis.bmp"), QSize(160, 60), Qt::gray));
    QVERIFY(WriteBitmap(hubview + QStringLiteral("/up.bmp"), QSize(10, 10), Up));
    QVERIFY(WriteBitmap(hubview + QStringLiteral("/down.bmp"), QSize(10, 10), Down));
    QVERIFY(WriteBitmap(hubview + QStringLiteral("/rack.bmp"), QSize(10, 10), Rack));
    QVERIFY(WriteBitmap(hubview + QStringLiteral("/other.bmp"), QSize(10, 10), Other));

    ProgramSettingsFixture::Prepare();
    QSettings settings;
    settings.setValue(QStringLiteral("SNMP/RequestTimeout"), 1000);
    settings.setValue(QStringLiteral("SNMP/RequestRetryCount"), 1);
    settings.sync();

    m_boxes.AnswerBoxes(QMessageBox::Ok, 4);
    m_window = std::make_unique<CMainWindow>();
    m_window->UpdateActionsForRole();
    m_window->show();
    QVERIFY2(m_boxes.SeenBoxes().isEmpty(), qPrintable(m_boxes.SeenBoxes().value(0).text));
    m_boxes.Clear();
    m_boxes.HandleNextDialog(LoginAnswer(QStringLiteral("oper"), QStringLiteral("p2")));
    m_window->OnLogin();
    QCOMPARE(m_window->GetKernel()->GetUserRole(), 2);

    // The operator's MIB files: the modules that name the objects the file uses.
    const QString mibs = m_folder + QStringLiteral("/MIBs/");
    QVERIFY(m_window->GetKernel()->GetSMIData()->LoadModules(
        QStringList(), {mibs + QStringLiteral("custom/ZELVANE-SOFTWARE-MIB.mib"),
                        mibs + QStringLiteral("ietf/SNMPv2-MIB"), mibs + QStringLiteral("ietf/IF-MIB")}));
}

void TestBrenvikLive::cleanupTestCase()
{
    delete TopLevel(QStringLiteral("ApparatureDialog"));
    m_window.reset();
}

void TestBrenvikLive::liveView()
{
    IKernel* kernel = m_window->GetKernel();
    IItemsContainer* items = kernel->GetItemsContainer();
    ItemParams params;
    items->InitItemParams(&params, 1);
    params.name = QStringLiteral("agent-live");
    params.address = QHostAddress(QStringLiteral("127.0.0.1"));
    params.snmpPort = m_agent.Port();
    params.readVersion = 1;
    params.writeVersion = 1;
    params.readCommunity = QStringLiteral("public");
    params.writeCommunity = QStringLiteral("private");
    params.trapCommunity = QStringLiteral("traps");
    params.catchTraps = true;
    IItem* root = items->GetRootItem();
    items->CreateItem(root, &params, true, true);
    const quint64 uid = root->GetChild(root->GetChildCount() - 1)->GetUID();
    items->SelectByUID(uid);

    // From the device menu: the search reads the sysObjectID and matches the quoted '*' row.
    QAction* start = nullptr;
    for (QAction* action : m_window->findChild<QMenu*>(QStringLiteral("apparatMenu"))->actions()) {
        if (action->objectName() == QLatin1String("BrenvikAction"))
            start = action;
    }
    QVERIFY(start);
    QVERIFY(start->isEnabled());
    start->trigger();
    QWidget* view = TopLevel(QStringLiteral("SNMPcWindow"));
    QVERIFY(view);
    QCOMPARE(view->windowTitle(), QStringLiteral("Живой - agent-live"));
    // As narrow as its picture, the view is still wide enough for its title.
    ScreenShot::Take(view, QStringLiteral("device-view"));
    QVERIFY2(view->width() >= WindowGeometry::TitleBarWidth(view),
             qPrintable(QStringLiteral("%1 < %2").arg(view->width()).arg(WindowGeometry::TitleBarWidth(view))));
    QVERIFY(m_boxes.SeenBoxes().isEmpty());

    // The port follows the agent's ifOperStatus.1 ("up", once it read the same twice); the
    // trap's variable is not served by the agent and keeps its default picture.
    QTRY_COMPARE_WITH_TIMEOUT(ChassisPixel(view, QPoint(25, 25)), Up, 10000);
    QCOMPARE(ChassisPixel(view, QPoint(105, 25)), Other);

    // A trap brings the variable's value.
    const int trapPort = QSettings().value(QStringLiteral("SNMP/TrapPort")).toInt();
    QCOMPARE(
        SnmpAgent::RunTool(QStringLiteral("snmptrap"),
                           {QStringLiteral("-v"), QStringLiteral("1"), QStringLiteral("-c"), QStringLiteral("traps"),
                            QStringLiteral("127.0.0.1:%1").arg(trapPort), QStringLiteral("1.3.6.1.4.1.32473.7"),
                            QStringLiteral("127.0.0.1"), QStringLiteral("6"), QStringLiteral("3"), QString(),
                            QStringLiteral("1.3.6.1.4.1.32473.7.5.0"), QStringLiteral("s"), QStringLiteral("rack 9")}),
        QString());
    QTRY_COMPARE_WITH_TIMEOUT(ChassisPixel(view, QPoint(105, 25)), Rack, 10000);

    // The menu writes sysContact.0 at once (NOCONFIRM); the agent has it.
    QAction* contact = MenuEntry(view, QStringLiteral("Устройство"), QStringLiteral("Контакт"));
    QVERIFY(contact);
    contact->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(
        SnmpAgent::RunTool(QStringLiteral("snmpget"),
                           {QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("public"),
                            QStringLiteral("-Oqv"), QStringLiteral("127.0.0.1:%1").arg(m_agent.Port()),
                            QStringLiteral("1.3.6.1.2.1.1.4.0")}),
        QStringLiteral("\"noc-live\""), 10000);
    QVERIFY(m_boxes.SeenBoxes().isEmpty());

    // The device SNMP dialog opens on the device's system group.
    QAction* system = MenuEntry(view, QStringLiteral("Устройство"), QStringLiteral("Система"));
    QVERIFY(system);
    system->trigger();
    QWidget* dialog = TopLevel(QStringLiteral("ApparatureDialog"));
    QVERIFY(dialog);
    QCOMPARE(kernel->GetParameter(0).toULongLong(), uid);
    QCOMPARE(kernel->GetParameter(1).toStringList(), QStringList{QStringLiteral("1.3.6.1.2.1.1")});
    QCOMPARE(kernel->GetParameter(2).toBool(), false);
    // Its walk ends before the next dialog walks the device.
    QTRY_VERIFY(dialog->findChild<QTableView*>(QStringLiteral("oidTableView"))->model());
    delete dialog;

    // Editing or listing one object: an instance, which a walk of it never reaches, shows
    // read by a GET, ready to edit where the MIB allows.
    const QList<std::tuple<QString, QString, QString, bool>> singles{
        {QStringLiteral("Правка контакта"), QStringLiteral("SNMPv2-MIB::sysContact.0"), QStringLiteral("noc-live"),
         true},
        {QStringLiteral("Состояние порта"), QStringLiteral("IF-MIB::ifOperStatus.1"), QStringLiteral("up"), false}};
    for (const auto& [entry, name, value, editable] : singles) {
        QAction* single = MenuEntry(view, QStringLiteral("Устройство"), entry);
        QVERIFY(single);
        single->trigger();
        dialog = TopLevel(QStringLiteral("ApparatureDialog"));
        QVERIFY(dialog);
        // The list shows once the read has ended.
        const QTableView* table = dialog->findChild<QTableView*>(QStringLiteral("oidTableView"));
        QTRY_VERIFY(table->model());
        const QAbstractItemModel* model = table->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), name);
        QCOMPARE(model->index(0, 1).data().toString(), value);
        QCOMPARE(bool(model->flags(model->index(0, 1)) & Qt::ItemIsEditable), editable);
        delete dialog;
    }

    // The agent stops: the view asks whether to stop; Yes closes it.
    m_boxes.AnswerBoxes(QMessageBox::Yes);
    m_agent.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.SeenBoxes().isEmpty(), 15000);
    QCOMPARE(m_boxes.SeenBoxes().first().title, QStringLiteral("Устройство не отвечает"));
    QCOMPARE(m_boxes.SeenBoxes().first().text,
             QStringLiteral("Опрашиваемое устройство не отвечает. Желаете прервать работу?"));
    QTRY_VERIFY(!view->isVisible());
}

QTEST_MAIN(TestBrenvikLive)
#include "tst_brenviklive.moc"
