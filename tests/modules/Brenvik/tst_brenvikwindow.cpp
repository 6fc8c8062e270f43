// The device view's window and module: the form, the action, the menu bar, opening files,
// the about box, closing and the resets that keep the window sound.
#include "AboutKorvidDialog.h"
#include "CBrenvikAction.h"
#include "CMenuAction.h"
#include "CPluginObject.h"
#include "CViewDocument.h"
#include "CViewVariable.h"
#include "SNMPcWindow.h"
#include "ViewFixture.h"

#include <QGraphicsPixmapItem>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

// Menus: "Hub" always shown, "Card" and "Port" shown for the element that names them.
const QString MenuFile = QStringLiteral(R"(DEBUG ALIVE
APPNAME "Стойка"
ABOUT 1 "Первый"
ABOUT 2 "Второй"
ABOUT 3 "Третий"
MENUDEF "Port" { POPUP "Порт" { EDIT "Описание" "ifAlias.$port" } }
MENUDEF "Hub" { POPUP "Устройство" { TABLE "Система" "sysDescr" 30 } }
MENUDEF "Card" { POPUP "Плата" { LIST "Список" "ifTable" } POPUP "Вторая" { SEPARATOR } }
HUBDEF {
  CHASSIS BITMAP "chassis.bmp"
  MENUS { "Hub" }
  LOAD "sysName.0" "name"
  SLOTGROUP {
    SLOTPOS { 1 AT 0 0 SIZE 120 80 }
    SLOTTYPE 'card' { DEFAULT USES SLOTDEF "card" }
    SLOTDEF "card" {
      MENUS { "Card" }
      PORTGROUP {
        PORTPOS { 1 AT 10 10 }
        PORTTYPE "ifOperStatus.$port" { DEFAULT USES PORTDEF "port" BITMAP "port.bmp" }
        PORTDEF "port" { MENUS { "Port" } }
      }
    }
  }
}
)");

// Has no DEBUG, ABOUT or MENUDEF line, so it serves as the contrast to MenuFile: loading it after
// "menus.bit" shows whether the list, the device menus and the variables of the earlier file are
// really gone. The last literal closes the HUBDEF opened in the first.
const QString PlainFile = QStringLiteral("APPNAME \"Простой\"\nHUBDEF {\n  CHASSIS BITMAP \"chassis.bmp\"\n")
                          + ViewFixture::MinimalSlotGroup() + QStringLiteral("}\n");

// Titles come back in bar order. QAction::isVisible() is the action's own flag, so the result does
// not depend on the window being on screen. Called once with true and once with false, it splits
// the bar into two lists that leave no action out, which is how a hidden menu is told from one
// that was removed.
QStringList MenuTitles(QMenuBar* bar, bool visible)
{
    QStringList titles;
    for (QAction* action : bar->actions()) {
        if (action->isVisible() == visible)
            titles.append(action->text());
    }
    return titles;
}

// A slot group whose one slot definition is laid out at n positions, each holding a port
// group of n positions: n * n placements.
QString WideFile(int n)
{
    QString slotPositions;
    QString ports;
    for (int i = 1; i <= n; ++i) {
        // The trailing space separates a position from the next one and from the closing brace.
        // For n = 2 the list reads "1 AT 0 0 2 AT 0 0 ".
        slotPositions += QStringLiteral("%1 AT 0 0 ").arg(i);
        ports += QStringLiteral("%1 AT 0 0 ").arg(i);
    }
    // The text grows with 2 * n entries while the placements grow with n * n, so a small file is
    // enough to pass the limit on placements.
    return QStringLiteral("HUBDEF { CHASSIS VERTICAL SLOTGROUP { SLOTPOS { %1 } SLOTTYPE 'c' { DEFAULT USES SLOTDEF "
                          "\"c\" } SLOTDEF \"c\" { PORTGROUP { PORTPOS { %2 } PORTTYPE 'p' { DEFAULT USES PORTDEF "
                          "\"p\" } PORTDEF \"p\" { } } } } }\n")
        .arg(slotPositions, ports);
}

} // namespace

// One fixture serves all the tests. Its files are written once in initTestCase(), and init()
// resets it before each test function and before each data row, so no test may rely on what an
// earlier one opened or selected. Tests that need a certain role reset the fixture a second time
// themselves.
class TestBrenvikWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void form_data();
    void form();
    void slotOrder();
    void module();
    void actionRoles_data();
    void actionRoles();
    void notStarted_data();
    void notStarted();
    void menuBar_data();
    void menuBar();
    void loadedView();
    void aboutBox();
    void openFailures_data();
    void openFailures();
    void fileMenuReopens();
    void menusGoWithTheirDocument();
    void closeStopsAndStartsAfresh();
    void deviceDeletedWhileShown();

private:
    // Built together with the test object, which QTEST_MAIN creates after the application object;
    // widgets held by the fixture need that order.
    ViewFixture m_f;
};

void TestBrenvikWindow::initTestCase()
{
    // The sizes are part of later expectations. The 120 x 80 chassis gives the scene rectangle and
    // the view size in loadedView(). The 8 x 6 port bitmap is placed at (10, 10), so it covers x
    // 10 to 17 and y 10 to 15, and the tests press at (12, 12) to hit it.
    QVERIFY(m_f.WriteBitmap(QStringLiteral("chassis.bmp"), QSize(120, 80), Qt::gray));
    QVERIFY(m_f.WriteBitmap(QStringLiteral("port.bmp"), QSize(8, 6), Qt::green));
    m_f.WriteDefinition(QStringLiteral("menus.bit"), MenuFile);
    m_f.WriteDefinition(QStringLiteral("plain.bit"), PlainFile);
    // 300 slot positions times 300 port positions make 90000 placements, above the 65536 named in
    // the expected message.
    m_f.WriteDefinition(QStringLiteral("wide.bit"), WideFile(300));
    m_f.WriteDefinition(QStringLiteral("broken.bit"), QStringLiteral("HUBDEF {\n  POLLPERSEC\n}\n"));
    // Tokens whose every refill the scanner would match again from their start.
    m_f.WriteDefinition(QStringLiteral("longstring.bit"), QStringLiteral("VERSION 2\nAPPNAME \"")
                                                              + QString(5 * 1024 * 1024, u'a')
                                                              + QStringLiteral("\"\nHUBDEF {\n}\n"));
    // "note" and its line break are 5 characters, so 20000 repeats make 100000, above 64 KB
    // (65536). The comment is properly closed, which leaves its length as the one reason to refuse
    // it.
    m_f.WriteDefinition(QStringLiteral("longcomment.bit"), QStringLiteral("HUBDEF {\n  POLLPERSEC 1\n  @")
                                                               + QStringLiteral("note\n").repeated(20000)
                                                               + QStringLiteral("@\n}\n"));
    // The tests that search by sysObjectID answer 1.3.6.1.4.1.9.5, which this pattern matches, so
    // they end up with "menus.bit".
    m_f.WriteHubnames(QStringLiteral("1.3.6.1.4.1.9.* menus.bit"));
}

void TestBrenvikWindow::init()
{
    // Runs after the row's data is chosen but without knowing it, hence the further Reset(role) in
    // menuBar().
    m_f.Reset();
}

void TestBrenvikWindow::form_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    // A QVariant column lets texts, flags, numbers, a rectangle and a size share one table. The
    // comparison includes the type, so a row must hold the type the property returns.
    QTest::addColumn<QVariant>("value");
    // clang-format off
    QTest::newRow("window") << "SNMPcWindow" << "windowTitle" << QVariant("Quaxel - SNMPc");
    QTest::newRow("open") << "actionOpenSNMPcPlugin" << "text" << QVariant("Открыть SNMPc-плагин");
    QTest::newRow("open enabled") << "actionOpenSNMPcPlugin" << "enabled" << QVariant(true);
    QTest::newRow("close") << "actionClose" << "text" << QVariant("Закрыть");
    QTest::newRow("about") << "actionAbout" << "text" << QVariant("О программе");
    QTest::newRow("file menu") << "fileMenu" << "title" << QVariant("Файл");
    QTest::newRow("about menu") << "aboutMenu" << "title" << QVariant("О программе");
    QTest::newRow("list minimum") << "listWidget" << "minimumHeight" << QVariant(50);
    QTest::newRow("list maximum") << "listWidget" << "maximumHeight" << QVariant(150);
    QTest::newRow("list hidden") << "listWidget" << "visible" << QVariant(false);
    QTest::newRow("menu bar") << "menubar" << "geometry" << QVariant(QRect(0, 0, 180, 19));
    QTest::newRow("window size") << "SNMPcWindow" << "size" << QVariant(QSize(180, 180));
    // clang-format on
}

void TestBrenvikWindow::form()
{
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    // A window as the module makes it, before any device.
    SNMPcWindow window(&m_f.kernel, &m_f.mainWindow);
    // findChild() searches below the window and does not return the window itself, so rows naming
    // the window need the first branch. Searching for QObject finds actions as well as widgets.
    QObject* target = object == window.objectName() ? &window : window.findChild<QObject*>(object);
    QVERIFY(target);
    // The property is read by name through the meta-object. A misspelt name yields an invalid
    // QVariant and fails here instead of at compile time.
    QCOMPARE(target->property(qPrintable(property)), value);
}

void TestBrenvikWindow::slotOrder()
{
    SNMPcWindow window(&m_f.kernel, &m_f.mainWindow);
    const QMetaObject* meta = window.metaObject();
    // The position in this list is the slot's index among the window's own methods, so moving a
    // slot's declaration in the class breaks the test just as renaming it does. Signatures are in
    // Qt's normalized form, without spaces after commas.
    const QList<QByteArray> expected = {"slotClose()",
                                        "slotSnmpPoll()",
                                        "slotRefresh()",
                                        "slotSelectionFlash()",
                                        "actionOpenPlugin(QString)",
                                        "actionOpenPlugin()",
                                        "slotReadComplete(qulonglong,int)",
                                        "slotWriteComplete(qulonglong,int)",
                                        "slotTrap(qulonglong,QString)",
                                        "slotAbout()"};
    // methodOffset() skips the inherited methods. The difference counts signals too, so a signal
    // or an additional slot declared in the window class would make it differ from 10.
    QCOMPARE(meta->methodCount() - meta->methodOffset(), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod method = meta->method(meta->methodOffset() + i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.methodSignature(), expected.at(i));
    }
    // Centred on the main window, without maximise button.
    QCOMPARE(window.pos(), m_f.mainWindow.mapToGlobal(QPoint(0, 0)) + QPoint((800 - 180) / 2, (600 - 180) / 2));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(window.fileMenu->actions(), (QList<QAction*>{window.actionOpenSNMPcPlugin, window.actionClose}));
    QCOMPARE(window.aboutMenu->actions(), QList<QAction*>{window.actionAbout});
    // The SNMP service's results reach the window.
    QVERIFY(m_f.snmp.ConnectionsTo(SIGNAL(AsyncReadDone(quint64, int))) >= 1);
    QVERIFY(m_f.snmp.ConnectionsTo(SIGNAL(AsyncWriteDone(quint64, int))) >= 1);
    QVERIFY(m_f.snmp.ConnectionsTo(SIGNAL(Trap(quint64, QString))) >= 1);
}

void TestBrenvikWindow::module()
{
    QList<ActionDesc> actions;
    m_f.module->GetActions(&actions);
    QCOMPARE(actions.size(), 1);
    const ActionDesc desc = actions.first();
    QCOMPARE(desc.places, (QStringList{QStringLiteral("apparatMenu"), QStringLiteral("apparatContextMenu"),
                                       QStringLiteral("apparatToolbar")}));
    QCOMPARE(desc.order, 99);
    auto* action = qobject_cast<CBrenvikAction*>(desc.action);
    QVERIFY(action);
    // The main window is the parent and would keep the action alive after this test, which is why
    // the test deletes it at the end.
    QCOMPARE(action->parent(), &m_f.mainWindow);
    QCOMPARE(action->objectName(), QStringLiteral("BrenvikAction"));
    QCOMPARE(action->text(), QStringLiteral("Запустить модуль расширения SNMPс..."));
    QCOMPARE(action->toolTip(), QStringLiteral("Запустить модуль расширения SNMPс, соответствующий устройству"));
    QCOMPARE(action->statusTip(), QStringLiteral("Запустить модуль расширения SNMPс, соответствующий устройству"));
    QVERIFY(!action->icon().isNull());
    // The flag is false on a fresh action and true after the trigger below; checking both sides
    // shows that the trigger is what changed it.
    QVERIFY(!action->IsContextChanged());

    // The action opens the view of the selected device.
    m_f.snmp.SetAnswer(QStringLiteral("1.3.6.1.2.1.1.2.0"), 0, QStringLiteral("1.3.6.1.4.1.9.5"));
    // The answer for sysObjectID has to be in place before this, since the search asks for it. It
    // leads through the hubnames pattern to "menus.bit", whose APPNAME forms the first half of the
    // title checked below.
    action->trigger();
    QVERIFY(action->IsContextChanged());
    QVERIFY(m_f.Window()->isVisible());
    QCOMPARE(m_f.Window()->windowTitle(), QStringLiteral("Стойка - agent"));
    QCOMPARE(m_f.Window()->parentWidget(), &m_f.mainWindow);
    delete action;
}

void TestBrenvikWindow::actionRoles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nobody") << 0 << false;
    QTest::newRow("guest") << 1 << false;
    // The limit lies between 1 and 2: role 1 is refused, role 2 is the lowest that may start the
    // view.
    QTest::newRow("operator") << 2 << true;
    QTest::newRow("senior operator") << 3 << true;
    QTest::newRow("administrator") << 4 << true;
    QTest::newRow("root") << 5 << true;
}

void TestBrenvikWindow::actionRoles()
{
    QFETCH(int, role);
    QFETCH(bool, enabled);
    CBrenvikAction action(&m_f.kernel);
    QCOMPARE(action.IsEnabledForRole(role), enabled);
}

void TestBrenvikWindow::notStarted_data()
{
    QTest::addColumn<QList<quint64>>("selected");
    QTest::addColumn<bool>("address");
    // Starting needs exactly one selected device, and that device needs an address. Each row
    // breaks one of these conditions and leaves the other intact.
    QTest::newRow("nothing selected") << QList<quint64>{} << true;
    QTest::newRow("two selected") << QList<quint64>{ViewFixture::Device, 7} << true;
    QTest::newRow("no address") << QList<quint64>{ViewFixture::Device} << false;
}

void TestBrenvikWindow::notStarted()
{
    QFETCH(QList<quint64>, selected);
    QFETCH(bool, address);
    // Item 7 gets an address of its own, so the row with two selected items fails for their number
    // and not for a missing address.
    m_f.items.SetItem(7, QStringLiteral("other"), QHostAddress(QStringLiteral("127.0.0.2")));
    if (!address)
        m_f.items.SetItem(ViewFixture::Device, QStringLiteral("agent"));
    m_f.items.selected = selected;
    m_f.module->OnSNMPcPluginExecute();
    QVERIFY(!m_f.Window()->isVisible());
    // The refusal comes before the search: no SNMP request goes out, the window stays hidden and
    // its device stays 0, the value for no device.
    QVERIFY(m_f.snmp.Calls().isEmpty());
    QCOMPARE(m_f.Window()->DeviceUID(), quint64(0));
}

void TestBrenvikWindow::menuBar_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QStringList>("empty");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    const QStringList loaded = {QStringLiteral("Устройство")};
    // Switched menus in the order of their menu definitions' captions: "Card", then "Port".
    const QStringList switched = {QStringLiteral("Плата"), QStringLiteral("Вторая"), QStringLiteral("Порт")};
    QTest::newRow("root") << 5 << QStringList{QStringLiteral("Файл"), QStringLiteral("О программе")}
                          << (QStringList{QStringLiteral("Файл"), QStringLiteral("О программе")} + loaded) << switched;
    // For this role the file menu is absent from the bar, not hidden: it is missing from the
    // visible titles and from the hidden ones.
    QTest::newRow("senior operator") << 3 << QStringList{QStringLiteral("О программе")}
                                     << (QStringList{QStringLiteral("О программе")} + loaded) << switched;
}

void TestBrenvikWindow::menuBar()
{
    QFETCH(int, role);
    QFETCH(QStringList, empty);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    m_f.Reset(role);
    SNMPcWindow* window = m_f.Window();
    // A device without a file gives the empty state, the baseline for the comparison after the
    // failed load.
    window->SetDevice(ViewFixture::Device);
    QCOMPARE(MenuTitles(window->menubar, true), empty);
    QVERIFY(MenuTitles(window->menubar, false).isEmpty());

    m_f.Open(QStringLiteral("menus.bit"));
    QCOMPARE(MenuTitles(window->menubar, true), shown);
    QCOMPARE(MenuTitles(window->menubar, false), hidden);

    // Failed loads leave the empty state's menu bar.
    m_f.boxes.AnswerBoxes(QMessageBox::Ok);
    // Opened over the loaded "menus.bit", so the checks below show that its menus were taken off
    // the bar. If they were merely hidden, the second list would not be empty.
    m_f.Open(QStringLiteral("broken.bit"));
    QCOMPARE(MenuTitles(window->menubar, true), empty);
    QVERIFY(MenuTitles(window->menubar, false).isEmpty());
}

void TestBrenvikWindow::loadedView()
{
    m_f.Open(QStringLiteral("menus.bit"));
    SNMPcWindow* window = m_f.Window();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Стойка - agent"));
    // Exactly the chassis plus 35 pixels each way, the window around it, centred.
    QCOMPARE(window->graphicsView->size(), QSize(155, 115));
    // Equal minimum and maximum sizes fix the view, so the layout cannot stretch it away from 155
    // x 115.
    QCOMPARE(window->graphicsView->minimumSize(), window->graphicsView->maximumSize());
    QCOMPARE(window->graphicsView->sceneRect(), QRectF(0, 0, 120, 80));
    // The layout decides the real size, so the test sets just a lower bound and computes the
    // expected centre from the size the window has.
    QVERIFY(window->width() >= 200 && window->height() >= 200);
    QCOMPARE(window->pos(), m_f.mainWindow.mapToGlobal(QPoint(0, 0))
                                + QPoint((800 - window->width()) / 2, (600 - window->height()) / 2));
    const QList<QGraphicsItem*> items = window->graphicsView->scene()->items();
    QCOMPARE(items.size(), 1);
    // QGraphicsItem is not a QObject, so qobject_cast cannot be used here.
    auto* chassis = dynamic_cast<QGraphicsPixmapItem*>(items.first());
    QVERIFY(chassis);
    QCOMPARE(chassis->pos(), QPointF(0, 0));
    // DEBUG shows the (empty) list.
    QVERIFY(window->listWidget->isVisible());
    QCOMPARE(window->listWidget->count(), 0);
    // Polling and drawing run: one read at once, the timers started.
    auto* poll = window->findChild<QTimer*>(QStringLiteral("pollTimer"));
    auto* refresh = window->findChild<QTimer*>(QStringLiteral("refreshTimer"));
    auto* flash = window->findChild<QTimer*>(QStringLiteral("flashTimer"));
    // Poll and refresh are single-shot and must be started again for every further round, while
    // the flash timer repeats by itself.
    QVERIFY(poll->isActive() && poll->isSingleShot());
    QCOMPARE(poll->interval(), 100);
    QVERIFY(refresh->isActive() && refresh->isSingleShot());
    QCOMPARE(refresh->interval(), 1000);
    QVERIFY(flash->isActive() && !flash->isSingleShot());
    QCOMPARE(flash->interval(), 400);
    // This read is already out while the 100 ms poll timer is still pending, so the first poll
    // does not wait for the timer.
    QCOMPARE(m_f.snmp.CallsOf(QStringLiteral("StartAsyncRead")).size(), 1);

    // A plain file hides the list again.
    m_f.Open(QStringLiteral("plain.bit"));
    // The list's visibility follows the file loaded last: "plain.bit" has no DEBUG line, and the
    // window is the same one that showed the list before.
    QVERIFY(!window->listWidget->isVisible());
}

void TestBrenvikWindow::aboutBox()
{
    SNMPcWindow* window = m_f.Window();
    // Arms a handler for one dialog and must be called before the trigger, because the dialog is
    // handled while the trigger is still running. It has to be armed again for the second dialog.
    const auto readAbout = [this](QStringList* seen) {
        m_f.boxes.HandleNextDialog([seen](QWidget* widget) {
            auto* dialog = qobject_cast<AboutKorvidDialog*>(widget);
            QVERIFY(dialog);
            *seen = QStringList{dialog->windowTitle(), dialog->label->text(), dialog->label_2->text(),
                                dialog->plainTextEdit->toPlainText()};
            QVERIFY(dialog->plainTextEdit->isReadOnly());
            QVERIFY(!dialog->plainTextEdit->isUndoRedoEnabled());
            QCOMPARE(dialog->closeBtn->text(), QStringLiteral("Закрыть"));
            QCOMPARE(dialog->closeBtn->maximumWidth(), 120);
            QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
            // The click comes last since it closes the dialog; the texts must have been copied out
            // by then.
            dialog->closeBtn->click();
        });
    };
    QStringList seen;
    readAbout(&seen);
    window->actionAbout->trigger();
    // No file is loaded yet, so the dialog shows its built-in text. The four entries are the
    // title, the two labels and the text field.
    QCOMPARE(seen, (QStringList{QStringLiteral("О программе ZelvaneKorvid"), QStringLiteral("ZelvaneKorvid"),
                                QStringLiteral("2008"),
                                QStringLiteral("SNMPc plugin on Zelvane Quaxel\nРазработка Zelvane-group\n2008")}));

    m_f.Open(QStringLiteral("menus.bit"));
    readAbout(&seen);
    window->actionAbout->trigger();
    // With a file loaded, its three ABOUT lines replace the text field's content, joined by line
    // breaks.
    QCOMPARE(seen.last(), QStringLiteral("Первый\nВторой\nТретий"));
}

void TestBrenvikWindow::openFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    // %1: the hubview folder.
    QTest::newRow("missing") << "absent.bit"
                             << "Не удается открыть bit-файл \"absent.bit\" в папке %1: файла нет в этой папке.\n"
                                "Папку bit-файлов можно выбрать в диалоге \"Настройки совместимости с SNMPc...\".";
    QTest::newRow("syntax") << "broken.bit"
                            << "Ошибка (строка 3): syntax error, unexpected RBRACKET, expecting NUMBER";
    QTest::newRow("string of 5 MB") << "longstring.bit"
                                    << "Ошибка (строка 2): строка длиннее 64 КБ. Проверьте, что выбран файл "
                                       "определений устройства: в них таких длинных строк не бывает.";
    QTest::newRow("comment over 64 KB") << "longcomment.bit"
                                        << "Ошибка (строка 3): строка в кавычках или комментарий длиннее 64 КБ (или "
                                           "не закрыт знак @). Проверьте файл в этом месте: в файлах определений "
                                           "таких длинных строк не бывает.";
    QTest::newRow("too many placements")
        << "wide.bit"
        << "Файл размещает больше 65536 элементов и не может быть показан. Уменьшите число позиций в его группах.";
}

void TestBrenvikWindow::openFailures()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    // The answer is prepared before opening, because a modal box would otherwise hold up Open()
    // with nobody to press its button.
    m_f.boxes.AnswerBoxes(QMessageBox::Ok);
    m_f.Open(file);
    QCOMPARE(m_f.boxes.SeenBoxes().size(), 1);
    const ModalBoxAnswerer::Seen box = m_f.boxes.SeenBoxes().first();
    QCOMPARE(box.title, QStringLiteral("Ошибка bit-файла"));
    // The folder is known only at run time, so the row carries a placeholder. QString::arg() warns
    // about a text without one, hence the condition.
    if (text.contains(QStringLiteral("%1")))
        text = text.arg(QDir::toNativeSeparators(QFileInfo(m_f.Hubview()).absoluteFilePath()));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The message can contain file names and text from the parser; plain format keeps Qt from
    // reading them as markup.
    QCOMPARE(box.textFormat, Qt::PlainText);
    QCOMPARE(box.parent, m_f.Window());
    SNMPcWindow* window = m_f.Window();
    // A failed load must leave no half-built view: the scene is empty and the three timers stand
    // still, so nothing polls or draws for a file that was refused.
    QVERIFY(window->graphicsView->scene()->items().isEmpty());
    for (const char* timer : {"pollTimer", "refreshTimer", "flashTimer"})
        QVERIFY(!window->findChild<QTimer*>(QLatin1String(timer))->isActive());
    // An override cursor applies to the whole application, so one set during loading has to be
    // taken back on the failure paths as well.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// Opening a file over a loaded one resets the view for the same device first.
void TestBrenvikWindow::fileMenuReopens()
{
    // Role 5 has the file menu on its bar, which the titles below expect.
    m_f.Reset(5);
    SNMPcWindow* window = m_f.Window();
    m_f.Open(QStringLiteral("menus.bit"));
    // Selects the port at (10, 10). The flash slot is then called directly instead of waiting 400
    // ms for its timer, and the scene grows from the chassis alone to two items.
    window->Document()->OnChassisPress(QPoint(12, 12), Qt::LeftButton);
    window->slotSelectionFlash();
    QCOMPARE(window->graphicsView->scene()->items().size(), 2);
    QPointer<QMenu> old = window->Document()->BuiltMenus().first();

    window->actionOpenPlugin(m_f.Hubview() + QStringLiteral("/plain.bit"));
    // Objects released with deleteLater() go away when their DeferredDelete event is delivered.
    // The test function does not return to the event loop here, so it delivers these events itself
    // before checking the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);
    QCOMPARE(window->DeviceUID(), ViewFixture::Device);
    QCOMPARE(window->windowTitle(), QStringLiteral("Простой - agent"));
    QCOMPARE(MenuTitles(window->menubar, true), (QStringList{QStringLiteral("Файл"), QStringLiteral("О программе")}));
    QVERIFY(MenuTitles(window->menubar, false).isEmpty());
    // Back to the chassis alone: the item drawn for the selection must not survive into the new
    // view.
    QCOMPARE(window->graphicsView->scene()->items().size(), 1);
    QVERIFY(window->Document()->Variables().isEmpty());
}

// The menus built for a document go with it, with their actions: loads do not pile them
// up, and an action that outlives its document runs nothing.
void TestBrenvikWindow::menusGoWithTheirDocument()
{
    SNMPcWindow* window = m_f.Window();
    m_f.Open(QStringLiteral("menus.bit"));
    // The menus built for the file are the window's.
    QCOMPARE(window->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 4);
    QList<QPointer<CMenuAction>> actions;
    for (CMenuAction* action : window->findChildren<CMenuAction*>())
        actions.append(action);
    // EDIT, TABLE and LIST give one action apiece; SEPARATOR gives none of this type.
    QCOMPARE(actions.size(), 3);
    for (int round = 0; round < 3; ++round)
        m_f.Open(QStringLiteral("menus.bit"));
    // The first load's action still exists because its deferred deletion has not been delivered,
    // but its entry went with the old document. It must be cleared, or the trigger below would
    // follow a pointer into freed data.
    QVERIFY(actions.first()->Entry() == nullptr);
    actions.first()->trigger();
    window->close();
    // Closing releases the last document's menus too, so after this delivery neither the actions
    // of the first load nor a menu of the later ones may remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<CMenuAction>& action : std::as_const(actions))
        QVERIFY(!action);
    QVERIFY(window->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).isEmpty());
    QVERIFY(m_f.kernel.oidActions.isEmpty());
}

void TestBrenvikWindow::closeStopsAndStartsAfresh()
{
    m_f.snmp.SetAnswer(QStringLiteral("1.3.6.1.2.1.1.2.0"), 0, QStringLiteral("1.3.6.1.4.1.9.5"));
    m_f.module->OnSNMPcPluginExecute();
    SNMPcWindow* window = m_f.Window();
    QCOMPARE(window->windowTitle(), QStringLiteral("Стойка - agent"));
    QVERIFY(!window->Document()->Variables().isEmpty());
    // The search's read of sysObjectID, then the first poll's reads.
    const QList<FakeSnmp::Call> reads = m_f.snmp.CallsOf(QStringLiteral("StartAsyncRead"));
    // More than one read is needed: with the search's read alone, the comparison at the end would
    // have nothing to compare.
    QVERIFY(reads.size() > 1);

    window->actionClose->trigger();
    QVERIFY(!window->isVisible());
    QCOMPARE(window->DeviceUID(), quint64(0));
    QVERIFY(window->Document()->Variables().isEmpty());
    QVERIFY(window->graphicsView->scene()->items().isEmpty());
    QCOMPARE(MenuTitles(window->menubar, true), QStringList{QStringLiteral("О программе")});
    for (const char* timer : {"pollTimer", "refreshTimer", "flashTimer"})
        QVERIFY(!window->findChild<QTimer*>(QLatin1String(timer))->isActive());
    // Forgets the first session's calls, so the list taken below holds the second session's reads
    // alone.
    m_f.snmp.ClearCalls();

    // The stored sysObjectID answers the search at once now; the file loads from scratch.
    m_f.module->OnSNMPcPluginExecute();
    QVERIFY(window->isVisible());
    QCOMPARE(window->DeviceUID(), ViewFixture::Device);
    QVERIFY(!window->Document()->Variables().isEmpty());
    QCOMPARE(window->graphicsView->scene()->items().size(), 1);
    // Only the new view's first poll has read: the closed one read nothing more.
    const QList<FakeSnmp::Call> again = m_f.snmp.CallsOf(QStringLiteral("StartAsyncRead"));
    // One read fewer than the first time, because the search no longer asks for sysObjectID. With
    // 4 reads at first, 3 are expected now, and again[0] is compared with reads[1].
    QCOMPARE(again.size(), reads.size() - 1);
    for (qsizetype i = 0; i < again.size(); ++i)
        QCOMPARE(again[i].arguments, reads[i + 1].arguments);
}

// The device leaves the map while its view is shown: the view closes at the next poll.
void TestBrenvikWindow::deviceDeletedWhileShown()
{
    m_f.Open(QStringLiteral("menus.bit"));
    SNMPcWindow* window = m_f.Window();
    // A port is selected when the device goes, so closing also has to clear a selection and not
    // just an idle view.
    window->Document()->OnChassisPress(QPoint(12, 12), Qt::LeftButton);
    m_f.items.RemoveDevice(ViewFixture::Device);
    // QTRY_VERIFY runs the event loop while it waits, which lets the poll timer fire and notice
    // the missing device. A plain QVERIFY would look before that could happen.
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->DeviceUID(), quint64(0));
    QVERIFY(window->graphicsView->scene()->items().isEmpty());
    // The view closes silently: a vanished device is no error to be confirmed by the user.
    QVERIFY(m_f.boxes.SeenBoxes().isEmpty());
}

// Provides main() with the application object. The moc output is included after it because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestBrenvikWindow)
#include "tst_brenvikwindow.moc"
