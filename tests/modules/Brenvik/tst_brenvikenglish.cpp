// The device view under the English translation: nothing of it is left in Russian.
#include "AboutKorvidDialog.h"
#include "CBrenvikAction.h"
#include "CMenuAction.h"
#include "CPluginObject.h"
#include "CViewDocument.h"
#include "CViewVariable.h"
#include "RussianLeft.h"
#include "SNMPcWindow.h"
#include "ViewFixture.h"

#include <QFileDialog>
#include <QTimer>
#include <QtTest>

#include <functional>

using Opener = std::function<QStringList(ViewFixture*)>;
// Lets the function type travel through a test data column and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(Opener)

namespace {

const QString SysObjectId0 = QStringLiteral("1.3.6.1.2.1.1.2.0");
const QString SysDescr0 = QStringLiteral("1.3.6.1.2.1.1.1.0");

// The file's own texts (application name, menu captions) are in English, so whatever
// Russian the window shows is the module's.
const QString ViewFile = QStringLiteral(R"(APPNAME "Rack"
MENUDEF "Hub" {
  POPUP "Commands" {
    TABLE "Table" "sysDescr" 30
    SET "Contact" "sysContact.0" "noc"
    GRAPH "Graph" "ifInOctets.1"
  }
}
HUBDEF {
  CHASSIS BITMAP "chassis.bmp"
  MENUS { "Hub" }
  LOAD "sysName.0" "name"
)");

// Every box shown so far, in order, with the number expected.
QStringList Boxes(const ViewFixture* f, int expected)
{
    // Titles and texts are both searched. What comes back is a list of complaints, so an empty
    // list means that the boxes appeared in the expected number and hold no Russian.
    QStringList texts;
    for (const ModalBoxAnswerer::Seen& box : f->boxes.SeenBoxes())
        texts << box.title << box.text;
    QStringList found = RussianLeft::InTexts(QStringLiteral("message box"), texts);
    // A wrong count is a complaint too; otherwise a box that did not appear would pass, as there
    // would be no text to object to.
    if (f->boxes.SeenBoxes().size() != expected)
        found << QStringLiteral("%1 boxes shown instead of %2").arg(f->boxes.SeenBoxes().size()).arg(expected);
    return found;
}

// Runs the entry of the loaded file's menus that has the caption.
QStringList RunEntry(ViewFixture* f, const QString& caption)
{
    // Entries are found by the captions the test file gives them. An entry that is not there is
    // returned as a complaint, so a row cannot pass without having run its command.
    for (CMenuAction* action : f->Window()->findChildren<CMenuAction*>()) {
        if (action->text() == caption) {
            action->trigger();
            f->Deliver();
            return {};
        }
    }
    return {QStringLiteral("no menu entry %1").arg(caption)};
}

// The search for the device's file, run by the module, fails with one box.
QStringList SearchFails(ViewFixture* f, const QString& hubnames)
{
    // The list and the answer have to be in place before the module runs, because the error box
    // comes up during that call and waits for its answer.
    f->WriteHubnames(hubnames);
    f->boxes.AnswerBoxes(QMessageBox::Ok);
    f->module->OnSNMPcPluginExecute();
    return Boxes(f, 1);
}

} // namespace

// Each row opens one window or provokes one set of boxes and returns its complaints; the test
// itself only checks that there are none.
class TestBrenvikEnglish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void windows_data();
    void windows();

private:
    ViewFixture m_f;
};

void TestBrenvikEnglish::initTestCase()
{
    // The translation is installed before init() prepares the fixture for the first row.
    QVERIFY(RussianLeft::InstallEnglish());
    QVERIFY(m_f.WriteBitmap(QStringLiteral("chassis.bmp"), QSize(120, 80), Qt::gray));
    m_f.WriteDefinition(QStringLiteral("view.bit"), ViewFile + ViewFixture::MinimalSlotGroup() + QStringLiteral("}\n"));
    // POLLPERSEC lacks its number, so this file ends in a syntax error.
    m_f.WriteDefinition(QStringLiteral("broken.bit"), QStringLiteral("HUBDEF {\n  POLLPERSEC\n}\n"));
    QString positions;
    // The list is used for slots and for ports, as arg() fills both %1. That makes 300 slots with
    // 300 ports each, 90000 places in all, and the file is expected to be answered with an error
    // box.
    for (int i = 1; i <= 300; ++i)
        positions += QStringLiteral("%1 AT 0 0 ").arg(i);
    m_f.WriteDefinition(QStringLiteral("wide.bit"),
                        QStringLiteral("HUBDEF { CHASSIS VERTICAL SLOTGROUP { SLOTPOS { %1 } SLOTTYPE 'c' { DEFAULT "
                                       "USES SLOTDEF \"c\" } SLOTDEF \"c\" { PORTGROUP { PORTPOS { %1 } PORTTYPE 'p' "
                                       "{ DEFAULT USES PORTDEF \"p\" } PORTDEF \"p\" { } } } } }\n")
                            .arg(positions));
}

void TestBrenvikEnglish::init()
{
    m_f.Reset();
}

// The functions are only stored here and run later in windows(), after init() has reset the
// fixture for their row. They capture nothing from this method and get everything through the
// fixture pointer.
void TestBrenvikEnglish::windows_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("action") << Opener([](ViewFixture* f) {
        CBrenvikAction action(&f->kernel);
        return RussianLeft::InActions({&action});
    });
    QTest::newRow("window before a file") << Opener([](ViewFixture* f) {
        f->Window()->SetDevice(ViewFixture::Device);
        return RussianLeft::InWindow(f->Window());
    });
    QTest::newRow("window with a file") << Opener([](ViewFixture* f) {
        f->Open(QStringLiteral("view.bit"));
        QStringList values;
        for (const CViewVariable* variable : f->Document()->Variables())
            values << variable->Value();
        QStringList found = RussianLeft::InWindow(f->Window()) + RussianLeft::InTexts(QStringLiteral("value"), values);
        // Without any variable the search for Russian values would have nothing to look at, so an
        // empty list counts as a failure.
        if (values.isEmpty())
            found << QStringLiteral("the file has no variables");
        return found + Boxes(f, 0);
    });
    QTest::newRow("file dialog") << Opener([](ViewFixture* f) {
        // Starts out as a complaint that only the handler replaces, so the row fails if no dialog
        // comes up.
        QStringList found{QStringLiteral("no file dialog")};
        // The handler is registered before the action is triggered and closes the dialog itself,
        // so that the trigger call can return. It writes to the local list by reference, which
        // works because it runs before this function ends.
        f->boxes.HandleNextDialog([&found](QWidget* window) {
            auto* files = qobject_cast<QFileDialog*>(window);
            found = files ? RussianLeft::InTexts(QStringLiteral("file dialog"),
                                                 QStringList{files->windowTitle()} + files->nameFilters())
                          : QStringList{QStringLiteral("not a file dialog")};
            window->close();
        });
        f->Window()->actionOpenSNMPcPlugin->trigger();
        return found;
    });
    QTest::newRow("about box") << Opener([](ViewFixture* f) {
        QStringList found{QStringLiteral("no about box")};
        f->boxes.HandleNextDialog([&found](QWidget* window) {
            auto* about = qobject_cast<AboutKorvidDialog*>(window);
            // The text inside the edit field is checked separately from the window that contains
            // it.
            found =
                about ? RussianLeft::InWindow(about)
                            + RussianLeft::InTexts(QStringLiteral("about text"), {about->plainTextEdit->toPlainText()})
                      : QStringList{QStringLiteral("not the about box")};
            window->close();
        });
        f->Window()->actionAbout->trigger();
        return found;
    });
    QTest::newRow("file errors") << Opener([](ViewFixture* f) {
        f->boxes.AnswerBoxes(QMessageBox::Ok, 3);
        for (const char* file : {"absent.bit", "broken.bit", "wide.bit"})
            f->Open(QLatin1String(file));
        return Boxes(f, 3);
    });
    QTest::newRow("search error, device unanswered") << Opener([](ViewFixture* f) {
        f->snmp.SetAnswer(SysObjectId0, 2);
        return SearchFails(f, QStringLiteral("1.3.6.1.4.1.9.* view.bit"));
    });
    // The object identifier ending in 9.1.122 fits the pattern 9.*, so the search goes on to the
    // second condition, sysDescr.0, and fails there instead of at the first question.
    QTest::newRow("search error, variable unanswered") << Opener([](ViewFixture* f) {
        f->snmp.SetAnswer(SysObjectId0, 0, QStringLiteral("1.3.6.1.4.1.9.1.122"));
        f->snmp.SetAnswer(SysDescr0, 2);
        return SearchFails(f, QStringLiteral("1.3.6.1.4.1.9.* sysDescr.0\nLinux.* view.bit"));
    });
    QTest::newRow("write confirmed and refused") << Opener([](ViewFixture* f) {
        f->Open(QStringLiteral("view.bit"));
        f->snmp.startResult = false;
        // The answers are used in the order of the boxes: Yes to the question before writing, then
        // Ok to the message that the write could not be started.
        f->boxes.AnswerBoxes(QMessageBox::Yes);
        f->boxes.AnswerBoxes(QMessageBox::Ok);
        // The entry runs in a statement of its own. In one sum with Boxes() the compiler could
        // evaluate the count first, before any box had been shown.
        QStringList found = RunEntry(f, QStringLiteral("Contact"));
        return found + Boxes(f, 2);
    });
    QTest::newRow("insufficient rights") << Opener([](ViewFixture* f) {
        f->Open(QStringLiteral("view.bit"));
        // Lowered after the file is open, so that the refusal comes from running the command and
        // not from opening the view.
        f->kernel.userRole = 0;
        f->boxes.AnswerBoxes(QMessageBox::Ok);
        QStringList found = RunEntry(f, QStringLiteral("Table"));
        return found + Boxes(f, 1);
    });
    QTest::newRow("command not implemented") << Opener([](ViewFixture* f) {
        f->Open(QStringLiteral("view.bit"));
        f->boxes.AnswerBoxes(QMessageBox::Ok);
        QStringList found = RunEntry(f, QStringLiteral("Graph"));
        return found + Boxes(f, 1);
    });
    QTest::newRow("device not responding") << Opener([](ViewFixture* f) {
        f->Open(QStringLiteral("view.bit"));
        // Keeps polling out of the way, so the one failed read sent below accounts for the single
        // box expected.
        f->Window()->findChild<QTimer*>(QStringLiteral("pollTimer"))->stop();
        f->boxes.AnswerBoxes(QMessageBox::No);
        f->snmp.EmitReadDone(ViewFixture::Device, 1);
        f->Deliver();
        return Boxes(f, 1);
    });
}

// The joined complaints become the failure message, so one run shows everything found in that
// window.
void TestBrenvikEnglish::windows()
{
    QFETCH(Opener, open);
    const QStringList russian = open(&m_f);
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestBrenvikEnglish)
#include "tst_brenvikenglish.moc"
