// Mouse, menus and commands of a loaded view: what a press selects and which menus it
// shows, what a double click runs, and what each command does.
#include "CMenuAction.h"
#include "CViewDocument.h"
#include "CViewElement.h"
#include "SNMPcWindow.h"
#include "ViewFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsView>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

namespace {

// Column OIDs without an instance, so the rows below append one such as ".2" for port 2.
// SysContact0 is the exception and already ends in its instance 0.
const QString SysDescr = QStringLiteral("1.3.6.1.2.1.1.1");
const QString IfDescr = QStringLiteral("1.3.6.1.2.1.2.2.1.2");
const QString IfType = QStringLiteral("1.3.6.1.2.1.2.2.1.3");
const QString IfSpeed = QStringLiteral("1.3.6.1.2.1.2.2.1.5");
const QString IfAdminStatus = QStringLiteral("1.3.6.1.2.1.2.2.1.7");
const QString IfAlias = QStringLiteral("1.3.6.1.2.1.31.1.1.1.18");
const QString SysContact0 = QStringLiteral("1.3.6.1.2.1.1.4.0");
// The text of the notice that commands without an implementation show. The check of the boxes also
// uses it to tell these notices from boxes that belong to the window.
const QString Later = QStringLiteral("Будет реализована позже");

// Chassis 100 x 60: the slot fills it; port 1 at (20, 20) takes the size of its 10 x 10
// picture, port 2 at (60, 20) is 15 x 15. A hot spot at (10, 10, 20, 20) overlaps port 1.
QString Definition(const QString& options)
{
    // The options stand in front of the menus, so one text yields both the confirming file and the
    // NOCONFIRM one. Port 2 is deliberately larger than its picture: it spans x 60 to 74 and y 20
    // to 34, while the 10 x 10 picture ends at x 69 and y 29. The point (72, 32) therefore lies in
    // the port but outside the picture. Changing a position or size here means recomputing the
    // points in the data tables.
    return options + QStringLiteral(R"(
MENUDEF "Hub" {
  POPUP "Команды" {
    TABLE "Таблица" "sysDescr" 30
    LIST "Список" "ifDescr.$port" 5
    EDIT "Правка" "ifAlias.$port"
    TABLE "Стандарт" "IF-MIB|ifGroup" 10
    SET "Выключить" "ifAdminStatus.$port" "down"
    SETNOW "Сразу" "ifAdminStatus.$port" "down"
    SET "Текст" "sysContact.0" "noc $name"
    GRAPH "График" "ifInOctets.$port"
    CHART "Диаграмма" "x"
    HISTORY "История" "x"
    RUN "Запуск" "a.exe" "-x"
    WRUN "Окно" "a.exe" "-x"
    MACRO "Макро" "m1"
    RUNDLL "Библиотека" "lib.dll"
    POPUP "Вложенное" { SEPARATOR EDIT "Глубже" "sysName.0" }
  }
}
MENUDEF "Card" { POPUP "Плата" { SEPARATOR } }
MENUDEF "Port" { POPUP "Порт" { SEPARATOR } }
HUBDEF {
  CHASSIS BITMAP "chassis.bmp"
  MENUS { "Hub" }
  LOAD 'ACME' "name"
  SLOTGROUP {
    SLOTPOS { 1 AT 0 0 SIZE 100 60 }
    SLOTTYPE 'card' { DEFAULT USES SLOTDEF "card" BITMAP "slot.bmp" }
    SLOTDEF "card" {
      MENUS { "Card" }
      HOTSPOT AT 10 10 SIZE 20 20 { TABLE "sysDescr" 1 }
      HOTSPOT AT 70 40 SIZE 0 0 { RUN "a" "b" }
      PORTGROUP {
        PORTPOS { 1 AT 20 20  2 AT 60 20 SIZE 15 15 }
        PORTTYPE 'p' { DEFAULT USES PORTDEF "port" BITMAP "port.bmp" }
        PORTDEF "port" {
          MENUS { "Port" }
          MOUSE {
            LEFT { EDIT "ifAlias.$port" }
            RIGHT { SET "ifAdminStatus.$port" "down" }
            CENTER { CHART "x" }
          }
        }
      }
    }
  }
}
)");
}

QStringList VisibleMenus(QMenuBar* bar)
{
    // A hidden menu keeps its action in the bar, so visibility is what tells the menus of the
    // selection from the rest. The titles come in bar order, and the expected lists must keep that
    // order.
    QStringList titles;
    for (QAction* action : bar->actions()) {
        if (action->isVisible())
            titles.append(action->text());
    }
    return titles;
}

} // namespace

class TestBrenvikCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void press_data();
    void press();
    void doubleClick_data();
    void doubleClick();
    void mouseThroughTheView();
    void menuCommands_data();
    void menuCommands();
    void closedDuringConfirmation();
    void resetBeforeQueuedCommand();

private:
    // Runs what the queued commands and the boxes need.
    void Settle();

    // One fixture serves the whole run. Its constructor empties the program folder, and Reset
    // leaves the files there alone, so the definitions and pictures need writing only once, in
    // initTestCase.
    ViewFixture m_f;
};

void TestBrenvikCommands::initTestCase()
{
    // The picture sizes are part of the geometry under test: port 1 gets its 10 x 10 size from its
    // picture, and the slot picture is only 4 x 4 although the slot itself fills the chassis.
    QVERIFY(m_f.WriteBitmap(QStringLiteral("chassis.bmp"), QSize(100, 60), Qt::gray));
    QVERIFY(m_f.WriteBitmap(QStringLiteral("slot.bmp"), QSize(4, 4), Qt::darkGray));
    QVERIFY(m_f.WriteBitmap(QStringLiteral("port.bmp"), QSize(10, 10), Qt::green));
    m_f.WriteDefinition(QStringLiteral("commands.bit"), Definition(QString()));
    m_f.WriteDefinition(QStringLiteral("noconfirm.bit"), Definition(QStringLiteral("VERSION NOCONFIRM")));
    // The same file in a folder of a loaded configuration, in a folder beside hubview whose
    // name begins like it, and reached through a link in hubview.
    for (const QString& folder : {QStringLiteral("/elsewhere/"), QStringLiteral("/hubview2/")}) {
        // QFile::copy does not overwrite and would fail on a leftover file; the emptied program
        // folder makes the copies succeed on repeated runs. The pictures go along so that each
        // copied definition has them beside it.
        QVERIFY(QDir().mkpath(m_f.Program() + folder));
        for (const QString& name : {QStringLiteral("chassis.bmp"), QStringLiteral("slot.bmp"),
                                    QStringLiteral("port.bmp"), QStringLiteral("noconfirm.bit")})
            QVERIFY(QFile::copy(m_f.Hubview() + u'/' + name, m_f.Program() + folder + name));
    }
    // The path of the linked file begins with the hubview folder, but the file itself lies in
    // elsewhere. Only a check that resolves the link can tell the two apart.
    QVERIFY(QFile::link(m_f.Program() + QStringLiteral("/elsewhere"), m_f.Hubview() + QStringLiteral("/linked")));
    QFile standard(m_f.Program() + QStringLiteral("/SNMPc_Standart"));
    QVERIFY(standard.open(QIODevice::WriteOnly));
    // The separators are mixed on purpose: a comma, a blank and a line break each part two names.
    // The "standard group" row expects ifDescr, ifType and ifSpeed from this list, in that order
    // and without ifMtu. The file is closed on return, which writes the text out before a test
    // reads it.
    standard.write("ifGroup { ifDescr, ifType ifMtu,\n  ifSpeed }\n");
}

void TestBrenvikCommands::init()
{
    // Runs before each data row too, so no row sees the calls, boxes or selection of the one
    // before. The role is the default 2, which the rows may lower after loading.
    m_f.Reset();
}

void TestBrenvikCommands::Settle()
{
    // The worker is flushed only once, before the events are handled. The second round takes
    // events posted during the first, but it does not wait for worker jobs started by a command
    // that ran here.
    m_f.Deliver();
    QCoreApplication::processEvents();
}

void TestBrenvikCommands::press_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("button");
    // An empty rectangle stands for no selection.
    QTest::addColumn<QRect>("selected");
    QTest::addColumn<QStringList>("menus");
    const QString hub = QStringLiteral("Команды");
    const QString about = QStringLiteral("О программе");
    // clang-format off
    QTest::newRow("port over slot") << QPoint(25, 25) << int(Qt::LeftButton) << QRect(20, 20, 10, 10) << QStringList{about, hub, QStringLiteral("Порт")};
    // Port 1 starts at 20 and is 10 wide, so its last pixel is 29, and a press there still selects
    // it.
    QTest::newRow("port border") << QPoint(29, 29) << int(Qt::LeftButton) << QRect(20, 20, 10, 10) << QStringList{about, hub, QStringLiteral("Порт")};
    // The right button selects just as the left one does; the point is one pixel inside port 2.
    QTest::newRow("right button") << QPoint(61, 21) << int(Qt::RightButton) << QRect(60, 20, 15, 15) << QStringList{about, hub, QStringLiteral("Порт")};
    // The point is inside the slot but below both ports, which end at y 29 and y 34, so the slot
    // is selected and its own menu is shown.
    QTest::newRow("slot only") << QPoint(50, 50) << int(Qt::LeftButton) << QRect(0, 0, 100, 60) << QStringList{about, hub, QStringLiteral("Плата")};
    // The chassis is 100 wide, so x 150 misses it. The slot selected by the press before is
    // dropped, and only the two permanent menus remain.
    QTest::newRow("outside") << QPoint(150, 50) << int(Qt::LeftButton) << QRect() << QStringList{about, hub};
    // clang-format on
}

void TestBrenvikCommands::press()
{
    QFETCH(QPoint, point);
    QFETCH(int, button);
    QFETCH(QRect, selected);
    QFETCH(QStringList, menus);
    m_f.Open(QStringLiteral("commands.bit"));
    CViewDocument* document = m_f.Document();
    QCOMPARE(VisibleMenus(m_f.Window()->menubar),
             (QStringList{QStringLiteral("О программе"), QStringLiteral("Команды")}));
    // A selection before the press is replaced, and the menus it showed are hidden again.
    document->OnChassisPress(QPoint(50, 50), Qt::LeftButton);
    document->OnChassisPress(point, button);
    const CViewElement* element = document->SelectedElement();
    // Without a selected element the empty rectangle takes its place, which matches the "outside"
    // row and avoids following a null pointer.
    QCOMPARE(element ? element->rect : QRect(), selected);
    QCOMPARE(VisibleMenus(m_f.Window()->menubar), menus);
}

void TestBrenvikCommands::doubleClick_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("button");
    // One text covers the three possible effects: "oid" with its OIDs, kind and refresh time,
    // "write" with OID and value, or "box" with its title. An empty text means that nothing may
    // happen.
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("hot spot over port binding") << QPoint(25, 25) << int(Qt::LeftButton) << "oid 1.3.6.1.2.1.1.1 table 1";
    // The hot spot from 10 to 29 covers this point too, but the right button passes it by and runs
    // the port's SET. $port becomes 1 and the label "down" becomes 2.
    QTest::newRow("right binding, never the hot spot") << QPoint(25, 25) << int(Qt::RightButton) << "write 1.3.6.1.2.1.2.2.1.7.1 2";
    // Commands bound to the mouse have no caption, so the title is the keyword and a trailing
    // blank.
    QTest::newRow("middle binding") << QPoint(25, 25) << int(Qt::MiddleButton) << "box CHART ";
    QTest::newRow("hot spot alone") << QPoint(12, 12) << int(Qt::LeftButton) << "oid 1.3.6.1.2.1.1.1 table 1";
    QTest::newRow("no right binding there") << QPoint(12, 12) << int(Qt::RightButton) << "";
    // The point is inside the picture of port 2, so $port becomes 2. EDIT arrives as a list with
    // refresh time 0.
    QTest::newRow("binding of port 2") << QPoint(62, 22) << int(Qt::LeftButton) << "oid 1.3.6.1.2.1.31.1.1.1.18.2 list 0";
    // Port 2 reaches to (74, 34), but its left binding covers just the picture, which ends at (69,
    // 29). A press here would select the port, yet the double click runs nothing.
    QTest::newRow("port 2 outside its picture") << QPoint(72, 32) << int(Qt::LeftButton) << "";
    // The hot spot of size 0 is declared at (70, 40) but answers at (1, 1), inside the slot's 4 x
    // 4 picture. The next row shows that it does not cover the whole slot: (90, 50) runs nothing.
    QTest::newRow("slot's sizeless hot spot") << QPoint(1, 1) << int(Qt::LeftButton) << "box RUN ";
    QTest::newRow("nothing there") << QPoint(90, 50) << int(Qt::LeftButton) << "";
    // clang-format on
}

// A double click delivers its press first, then runs the last hot spot of the button at
// the point, else the last mouse binding placed there by the last refresh.
void TestBrenvikCommands::doubleClick()
{
    QFETCH(QPoint, point);
    QFETCH(int, button);
    QFETCH(QString, expected);
    // With NOCONFIRM the SET binding writes at once, so the "write" row needs no answer to a
    // question.
    m_f.Open(QStringLiteral("noconfirm.bit"));
    if (expected.startsWith(QStringLiteral("box")))
        m_f.boxes.AnswerBoxes(QMessageBox::Ok);
    CViewDocument* document = m_f.Document();
    document->OnChassisPress(point, button);
    document->OnChassisDoubleClick(point, button);
    Settle();

    // The effects of all three kinds go into one list, so a command that ran twice or had a second
    // effect fails the comparison as well. They are grouped by kind, not by time.
    QStringList ran;
    for (const RecordingKernel::OidAction& action : std::as_const(m_f.kernel.oidActions))
        ran.append(QStringLiteral("oid %1 %2 %3")
                       .arg(action.oids.join(u','), action.table ? QStringLiteral("table") : QStringLiteral("list"))
                       .arg(action.refreshSeconds));
    for (const FakeSnmp::Call& call : m_f.snmp.CallsOf(QStringLiteral("StartAsyncWrite")))
        ran.append(QStringLiteral("write %1 %2").arg(call.arguments.at(1).toString(), call.arguments.at(2).toString()));
    for (const ModalBoxAnswerer::Seen& box : m_f.boxes.SeenBoxes())
        ran.append(QStringLiteral("box ") + box.title);
    QCOMPARE(ran, expected.isEmpty() ? QStringList() : QStringList{expected});
}

// The chassis item takes the view's mouse: a double click on port 2 selects it and runs its
// left binding.
void TestBrenvikCommands::mouseThroughTheView()
{
    m_f.Open(QStringLiteral("commands.bit"));
    QGraphicsView* view = m_f.Window()->graphicsView;
    // The view must be laid out before scene points are mapped to it; otherwise the mouse events
    // could land beside the port.
    QVERIFY(QTest::qWaitForWindowExposed(m_f.Window()));
    const QPoint at = view->mapFromScene(QPointF(62, 22));
    // A double click: a click, then the double-click event.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    QVERIFY(m_f.Document()->SelectedElement());
    QCOMPARE(m_f.Document()->SelectedElement()->rect, QRect(60, 20, 15, 15));
    // Exactly one action: the single click before the double click only selects.
    QCOMPARE(m_f.kernel.oidActions.size(), 1);
    QCOMPARE(m_f.kernel.oidActions.first().oids, QStringList{IfAlias + QStringLiteral(".2")});
    QCOMPARE(m_f.kernel.oidActions.first().uid, ViewFixture::Device);
}

void TestBrenvikCommands::menuCommands_data()
{
    // The file is named relative to the hubview folder, so "../" leads to its neighbours.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("selectPort2");
    QTest::addColumn<int>("roleAfterLoad");
    // The button that closes the boxes. 0 stands for OK where a notice appears, and has no use
    // where no box is expected.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("writeAccepted");
    QTest::addColumn<QStringList>("oids");
    // The kind and the refresh time, with true for a table; empty if no OID action may be run. The
    // write column works alike with OID and value, and the boxes are given as "title|text".
    QTest::addColumn<QVariantList>("oidAction");
    QTest::addColumn<QVariantList>("write");
    QTest::addColumn<QStringList>("boxes");

    const QString confirm = QStringLiteral("Подтвердите запись|");
    const QStringList none;
    const QVariantList no;
    // clang-format off
    QTest::newRow("TABLE") << "commands.bit" << "Таблица" << false << 2 << 0 << true << QStringList{SysDescr} << QVariantList{true, 30} << no << none;
    // The press at (61, 21) selects port 2, which gives $port its value.
    QTest::newRow("LIST with $port") << "commands.bit" << "Список" << true << 2 << 0 << true << QStringList{IfDescr + ".2"} << QVariantList{false, 5} << no << none;
    // With no port selected, $port has no value and stays in the OID as written; the command is
    // still run.
    QTest::newRow("LIST without selection") << "commands.bit" << "Список" << false << 2 << 0 << true << QStringList{IfDescr + ".$port"} << QVariantList{false, 5} << no << none;
    QTest::newRow("EDIT") << "commands.bit" << "Правка" << true << 2 << 0 << true << QStringList{IfAlias + ".2"} << QVariantList{false, 0} << no << none;
    QTest::newRow("standard group") << "commands.bit" << "Стандарт" << false << 2 << 0 << true << QStringList{IfDescr, IfType, IfSpeed} << QVariantList{true, 10} << no << none;
    QTest::newRow("nested entry") << "commands.bit" << "Глубже" << false << 2 << 0 << true << QStringList{"1.3.6.1.2.1.1.5.0"} << QVariantList{false, 0} << no << none;
    // The question shows the number to be written, 2 for "down", and not the label from the file.
    QTest::newRow("SET label") << "commands.bit" << "Выключить" << true << 2 << int(QMessageBox::Yes) << true << none << no << QVariantList{IfAdminStatus + ".2", 2} << QStringList{confirm + "Записать 2 в ifAdminStatus.2 ?"};
    QTest::newRow("SET answered no") << "commands.bit" << "Выключить" << true << 2 << int(QMessageBox::No) << true << none << no << no << QStringList{confirm + "Записать 2 в ifAdminStatus.2 ?"};
    QTest::newRow("SETNOW as SET") << "commands.bit" << "Сразу" << true << 2 << int(QMessageBox::Yes) << true << none << no << QVariantList{IfAdminStatus + ".2", 2} << QStringList{confirm + "Записать 2 в ifAdminStatus.2 ?"};
    // The value is no label, so it stays text, and $name is asked about and written unchanged.
    QTest::newRow("SET text") << "commands.bit" << "Текст" << false << 2 << int(QMessageBox::Yes) << true << none << no << QVariantList{SysContact0, "noc $name"} << QStringList{confirm + "Записать noc $name в sysContact.0 ?"};
    QTest::newRow("NOCONFIRM") << "noconfirm.bit" << "Выключить" << true << 2 << 0 << true << none << no << QVariantList{IfAdminStatus + ".2", 2} << none;
    // NOCONFIRM counts only for files in hubview. Elsewhere the question comes in spite of it, and
    // No stops the write.
    QTest::newRow("NOCONFIRM outside hubview") << "../elsewhere/noconfirm.bit" << "Выключить" << true << 2 << int(QMessageBox::No) << true << none << no << no << QStringList{confirm + "Записать 2 в ifAdminStatus.2 ?"};
    // The folder name hubview2 begins with hubview, so comparing paths by their beginning without
    // the separator would wrongly take this file for one inside.
    QTest::newRow("NOCONFIRM beside hubview") << "../hubview2/noconfirm.bit" << "Выключить" << true << 2 << int(QMessageBox::No) << true << none << no << no << QStringList{confirm + "Записать 2 в ifAdminStatus.2 ?"};
    // The link counts by its target, so the question comes here too. Yes shows that the write
    // itself still works.
    QTest::newRow("NOCONFIRM linked into hubview") << "linked/noconfirm.bit" << "Выключить" << true << 2 << int(QMessageBox::Yes) << true << none << no << QVariantList{IfAdminStatus + ".2", 2} << QStringList{confirm + "Записать 2 в ifAdminStatus.2 ?"};
    // The service turns the write down at the start. The attempt is still recorded, which is why a
    // write is expected here, and a second box reports the failure.
    QTest::newRow("write refused") << "commands.bit" << "Выключить" << true << 2 << int(QMessageBox::Yes) << false << none << no << QVariantList{IfAdminStatus + ".2", 2} << QStringList{confirm + "Записать 2 в ifAdminStatus.2 ?", "Ошибка записи переменной|Не удается записать 2 в ifAdminStatus.2"};
    // Role 0 has no right to OID commands: the action is not run and a box says so.
    QTest::newRow("OID command after logout") << "commands.bit" << "Таблица" << false << 0 << 0 << true << none << no << no << QStringList{"Недостаточно прав|Команда недоступна текущему пользователю."};
    // For role 1 the question comes first and the refusal only after Yes, so two boxes are
    // expected and no write.
    QTest::newRow("write as guest") << "commands.bit" << "Выключить" << true << 1 << int(QMessageBox::Yes) << true << none << no << no << QStringList{confirm + "Записать 2 в ifAdminStatus.2 ?", "Недостаточно прав|Команда недоступна текущему пользователю."};
    QTest::newRow("GRAPH") << "commands.bit" << "График" << false << 2 << 0 << true << none << no << no << QStringList{"GRAPH График|" + Later};
    QTest::newRow("CHART") << "commands.bit" << "Диаграмма" << false << 2 << 0 << true << none << no << no << QStringList{"CHART Диаграмма|" + Later};
    QTest::newRow("HISTORY") << "commands.bit" << "История" << false << 2 << 0 << true << none << no << no << QStringList{"HISTORY История|" + Later};
    QTest::newRow("RUN") << "commands.bit" << "Запуск" << false << 2 << 0 << true << none << no << no << QStringList{"RUN Запуск|" + Later};
    QTest::newRow("WRUN") << "commands.bit" << "Окно" << false << 2 << 0 << true << none << no << no << QStringList{"WRUN Окно|" + Later};
    // The notice needs no rights: with role 0 it appears all the same, unlike the OID command
    // above.
    QTest::newRow("MACRO") << "commands.bit" << "Макро" << false << 0 << 0 << true << none << no << no << QStringList{"MACRO Макро|" + Later};
    QTest::newRow("RUNDLL") << "commands.bit" << "Библиотека" << false << 2 << 0 << true << none << no << no << QStringList{"RUNDLL Библиотека|" + Later};
    // clang-format on
}

void TestBrenvikCommands::menuCommands()
{
    QFETCH(QString, file);
    QFETCH(QString, caption);
    QFETCH(bool, selectPort2);
    QFETCH(int, roleAfterLoad);
    QFETCH(int, answer);
    QFETCH(bool, writeAccepted);
    QFETCH(QStringList, oids);
    QFETCH(QVariantList, oidAction);
    QFETCH(QVariantList, write);
    QFETCH(QStringList, boxes);
    m_f.Open(file);
    if (selectPort2)
        m_f.Document()->OnChassisPress(QPoint(61, 21), Qt::LeftButton);
    // The window outlives a logout.
    m_f.kernel.userRole = roleAfterLoad;
    m_f.snmp.startResult = writeAccepted;
    // As many answers are prepared as boxes are expected.
    if (!boxes.isEmpty())
        m_f.boxes.AnswerBoxes(answer ? QMessageBox::StandardButton(answer) : QMessageBox::Ok, int(boxes.size()));
    CMenuAction* entry = nullptr;
    // The search goes through all levels of the window's children and so also finds entries of
    // nested popups. It goes by caption alone, so captions have to stay unique in the definition.
    for (CMenuAction* action : m_f.Window()->findChildren<CMenuAction*>()) {
        if (action->text() == caption)
            entry = action;
    }
    QVERIFY(entry);
    entry->trigger();
    Settle();

    if (oidAction.isEmpty()) {
        // The empty case is checked as strictly as the filled one: a command that was refused or
        // answered with No must leave no trace in the kernel.
        QVERIFY(m_f.kernel.oidActions.isEmpty());
    } else {
        QCOMPARE(m_f.kernel.oidActions.size(), 1);
        const RecordingKernel::OidAction action = m_f.kernel.oidActions.first();
        QCOMPARE(action.uid, ViewFixture::Device);
        QCOMPARE(action.oids, oids);
        QCOMPARE(action.table, oidAction.at(0).toBool());
        QCOMPARE(action.refreshSeconds, oidAction.at(1).toInt());
    }
    const QList<FakeSnmp::Call> writes = m_f.snmp.CallsOf(QStringLiteral("StartAsyncWrite"));
    if (write.isEmpty()) {
        QVERIFY(writes.isEmpty());
    } else {
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().arguments.at(0).toULongLong(), ViewFixture::Device);
        QCOMPARE(writes.first().arguments.at(1), write.at(0));
        // An enumeration label is written as its number, any other text as text.
        QCOMPARE(writes.first().arguments.at(2).typeId(), write.at(1).typeId());
        QCOMPARE(writes.first().arguments.at(2), write.at(1));
    }
    QStringList seen;
    for (const ModalBoxAnswerer::Seen& box : m_f.boxes.SeenBoxes()) {
        seen.append(box.title + u'|' + box.text);
        // Plain text keeps names and values taken from a definition file from being rendered as
        // markup.
        QCOMPARE(box.textFormat, Qt::PlainText);
        // The notices of the commands still to come have no parent.
        QCOMPARE(box.parent, box.text == Later ? nullptr : m_f.Window());
    }
    // Both the number and the order of the boxes count, as in a question followed by an error.
    QCOMPARE(seen, boxes);
}

// The view is closed while the write confirmation is open: Yes writes nothing.
void TestBrenvikCommands::closedDuringConfirmation()
{
    m_f.Open(QStringLiteral("commands.bit"));
    m_f.Document()->OnChassisPress(QPoint(61, 21), Qt::LeftButton);
    bool answered = false;
    // The timer fires while the question's own event loop is running, which is the only moment to
    // act between its opening and its answer.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed check here leaves just the lambda. The flag then stays false, and the wait at
        // the end of the test fails in turn.
        QVERIFY(box);
        m_f.Window()->close();
        // A nested event loop may put off deferred deletions, so they are carried out by hand.
        // Whatever closing the window scheduled for deletion is then gone before Yes is clicked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        box->button(QMessageBox::Yes)->click();
        answered = true;
    });
    CMenuAction* entry = nullptr;
    for (CMenuAction* action : m_f.Window()->findChildren<CMenuAction*>()) {
        if (action->text() == QStringLiteral("Выключить"))
            entry = action;
    }
    QVERIFY(entry);
    entry->trigger();
    // Waits with a running event loop, in case the trigger returns before the timer has fired.
    QTRY_VERIFY(answered);
    Settle();
    QVERIFY(m_f.snmp.CallsOf(QStringLiteral("StartAsyncWrite")).isEmpty());
    // The module still owns the closed window, so it can be asked whether it is hidden.
    QVERIFY(!m_f.Window()->isVisible());
}

// A double click's command waits for the current event to end; a reset before then drops it.
void TestBrenvikCommands::resetBeforeQueuedCommand()
{
    m_f.Open(QStringLiteral("commands.bit"));
    // No press comes first: the point alone is enough to find the hot spot at (10, 10), whose
    // TABLE command is queued.
    m_f.Document()->OnChassisDoubleClick(QPoint(12, 12), Qt::LeftButton);
    QVERIFY(m_f.kernel.oidActions.isEmpty());
    // Opening the file again resets the document while the command is still waiting. Without that
    // drop, the old command would run against the newly loaded view.
    m_f.Open(QStringLiteral("commands.bit"));
    Settle();
    QVERIFY(m_f.kernel.oidActions.isEmpty());

    m_f.Document()->OnChassisDoubleClick(QPoint(12, 12), Qt::LeftButton);
    // This time the document stays, but its device leaves the registry before the command's turn,
    // and again nothing may run. The next Reset puts the device back.
    m_f.items.RemoveDevice(ViewFixture::Device);
    Settle();
    QVERIFY(m_f.kernel.oidActions.isEmpty());
}

// The macro creates the application before the test object, which the fixture relies on: its main
// window is a widget and cannot be built without one.
QTEST_MAIN(TestBrenvikCommands)
#include "tst_brenvikcommands.moc"
