// The search for a device's definition file: the device's sysObjectID read at once, the
// hub-names table's rows matched against it, the file found in the hubview folder.
#include "CPluginObject.h"
#include "SNMPcWindow.h"
#include "ViewFixture.h"

#include <QTimer>
#include <QtTest>

namespace {

// The value check in search() compares this whole string, so the instance ending .0 is part of
// what the module must ask for.
const QString SysObjectId0 = QStringLiteral("1.3.6.1.2.1.1.2.0");
const QString SysDescr0 = QStringLiteral("1.3.6.1.2.1.1.1.0");
// Rows are matched against this value: 1.3.6.1.4.1.9.* fits it, 1.3.6.1.4.1.11.* does not.
const QString Cisco = QStringLiteral("1.3.6.1.4.1.9.1.122");

// A file that loads, named by its application name.
QString Definition(const QString& appName)
{
    // The application name ends up in the window title, so each file gets its own name and the
    // title tells which one was opened.
    return QStringLiteral("APPNAME \"%1\"\nHUBDEF {\n  CHASSIS VERTICAL\n").arg(appName)
           + ViewFixture::MinimalSlotGroup() + QStringLiteral("}\n");
}

// How the device's sysObjectID read goes.
enum SysObjectIdRead
{
    // Only Answered and Refused reach the fake SNMP, as the status of the answer. NoAnswer leaves
    // the read without any answer, and Stored puts the value into the device's properties instead.
    NoAnswer = -1,
    Answered = 0,
    Refused = 2,
    Stored = 3,
};

} // namespace

class TestBrenvikSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void search_data();
    void search();
    void interruptedSearch_data();
    void interruptedSearch();

private:
    ViewFixture m_f;
};

void TestBrenvikSearch::initTestCase()
{
    for (const QString& name : {QStringLiteral("cisco"), QStringLiteral("right"), QStringLiteral("wrong"),
                                QStringLiteral("named"), QStringLiteral("linux")})
        m_f.WriteDefinition(name + QStringLiteral(".bit"), Definition(name));
    // The file expected when no row matches. Its upper-case extension and the mixed case of the
    // next file need a lookup that ignores case.
    m_f.WriteDefinition(QStringLiteral("Default.BIT"), Definition(QStringLiteral("default")));
    m_f.WriteDefinition(QStringLiteral("Sub/CaseFile.bit"), Definition(QStringLiteral("casefile")));
    // The fault stands on the second line of the file, which the "parse error" row expects to see
    // in the box text.
    m_f.WriteDefinition(QStringLiteral("broken.bit"), QStringLiteral("APPNAME \"broken\"\nHUBDEF { SLOTGROUP }\n"));
}

void TestBrenvikSearch::init()
{
    // Runs before each data row, so answers, boxes and the window of one row do not reach the
    // next. The definition files are written once and shared.
    m_f.Reset();
}

void TestBrenvikSearch::search_data()
{
    QTest::addColumn<QString>("hubnames");
    QTest::addColumn<int>("sysObjectIdRead");
    QTest::addColumn<QString>("sysDescr");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("boxTitle");
    QTest::addColumn<QString>("boxTextStart");
    QTest::addColumn<int>("reads");

    // The first title belongs to a search that ends without a file name, the second to a file that
    // was named but could not be opened or parsed.
    const QString searchError = QStringLiteral("Ошибка поиска bit-файла");
    const QString fileError = QStringLiteral("Ошибка bit-файла");
    // clang-format off
    QTest::newRow("star pattern") << "1.3.6.1.4.1.9.* cisco.bit" << int(Answered) << "" << "cisco" << "" << "" << 1;
    // The pattern is not tied to the start: 6.1.4.1.9.1. begins at the third number of the
    // identifier.
    QTest::newRow("star pattern matched anywhere") << "6.1.4.1.9.1.* cisco.bit" << int(Answered) << "" << "cisco" << "" << "" << 1;
    QTest::newRow("star pattern without match") << "1.3.6.1.4.1.11.* wrong.bit" << int(Answered) << "" << "default" << "" << "" << 1;
    QTest::newRow("equal identifier") << "1.3.6.1.4.1.9.1.122 right.bit" << int(Answered) << "" << "right" << "" << "" << 1;
    // Without a star the whole identifier must be equal, so a prefix falls through to the default
    // file.
    QTest::newRow("prefix without star") << "1.3.6.1.4.1.9.1 wrong.bit" << int(Answered) << "" << "default" << "" << "" << 1;
    // The name enterprises stands for 1.3.6.1.4.1, so a row may hold the identifier in its
    // rendered form too.
    QTest::newRow("rendered name") << "enterprises.9.1.122 named.bit" << int(Answered) << "" << "named" << "" << "" << 1;
    // Two leading dashes switch a row off even though its identifier would be equal.
    QTest::newRow("disabled row") << "--1.3.6.1.4.1.9.1.122 wrong.bit\n1.3.6.1.4.1.9.* right.bit" << int(Answered) << "" << "right" << "" << "" << 1;
    QTest::newRow("quoted identifier") << "\"1.3.6.1.4.1.9.1.122\"  right.bit" << int(Answered) << "" << "right" << "" << "" << 1;
    // Order decides, not precision: the later row is an exact match and still loses.
    QTest::newRow("first bit file wins") << "1.3.6.1.4.1.9.* right.bit\n1.3.6.1.4.1.9.1.122 wrong.bit" << int(Answered) << "" << "right" << "" << "" << 1;
    QTest::newRow("hub file passed over") << "1.3.6.1.4.1.9.* chassis.hub\n1.3.6.1.4.1.9.* right.bit" << int(Answered) << "" << "right" << "" << "" << 1;
    // The first row leads to a variable, so sysDescr.0 is read and the rows are then matched
    // against "Linux box". The wrong.bit row fits only the old identifier and is passed by; two
    // reads in all.
    QTest::newRow("variable row chains") << "1.3.6.1.4.1.9.* sysDescr.0\n1.3.6.1.4.1.9.* wrong.bit\nLinux.* linux.bit" << int(Answered) << "Linux box" << "linux" << "" << "" << 2;
    // The empty description makes the second read fail, and the box names the variable at which
    // the chain broke.
    QTest::newRow("variable row without value") << "1.3.6.1.4.1.9.* sysDescr.0\nLinux.* linux.bit" << int(Answered) << "" << "" << searchError << "Невозможно найти bit-файл sysDescr.0" << 2;
    QTest::newRow("sysObjectID refused") << "1.3.6.1.4.1.9.* cisco.bit" << int(Refused) << "" << "" << searchError << "Невозможно найти bit-файл" << 1;
    QTest::newRow("sysObjectID unanswered") << "1.3.6.1.4.1.9.* cisco.bit" << int(NoAnswer) << "" << "" << searchError << "Невозможно найти bit-файл" << 1;
    // A value already held by the device needs no read at all.
    QTest::newRow("sysObjectID already stored") << "1.3.6.1.4.1.9.* cisco.bit" << int(Stored) << "" << "cisco" << "" << "" << 0;
    QTest::newRow("empty table") << "" << int(Answered) << "" << "default" << "" << "" << 1;
    QTest::newRow("backslashes and case") << "1.3.6.1.4.1.9.* sub\\CASEFILE.bit" << int(Answered) << "" << "casefile" << "" << "" << 1;
    // A named file that is missing is an error; the default file does not step in.
    QTest::newRow("file missing") << "1.3.6.1.4.1.9.* absent.bit" << int(Answered) << "" << "" << fileError << "Не удается открыть bit-файл" << 1;
    QTest::newRow("parse error") << "1.3.6.1.4.1.9.* broken.bit" << int(Answered) << "" << "" << fileError << "Ошибка (строка 2): syntax error" << 1;
    // clang-format on
}

void TestBrenvikSearch::search()
{
    QFETCH(QString, hubnames);
    QFETCH(int, sysObjectIdRead);
    QFETCH(QString, sysDescr);
    QFETCH(QString, opened);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxTextStart);
    QFETCH(int, reads);

    m_f.WriteHubnames(hubnames);
    if (sysObjectIdRead == Stored)
        m_f.items.SetPropertyByUID(ViewFixture::Device, SysObjectId0, Cisco);
    else if (sysObjectIdRead != NoAnswer)
        m_f.snmp.SetAnswer(SysObjectId0, sysObjectIdRead, Cisco);
    // An empty description is served as a refusal with status 2, not as an empty value.
    m_f.snmp.SetAnswer(SysDescr0, sysDescr.isEmpty() ? 2 : 0, sysDescr);
    m_f.boxes.AnswerBoxes(QMessageBox::Ok);

    // The checks follow without waiting, so the search must have ended by the time this returns,
    // any box included.
    m_f.module->OnSNMPcPluginExecute();

    SNMPcWindow* window = m_f.Window();
    QVERIFY(window->isVisible());
    // The wait cursor must be gone on failure as well as on success.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    const QList<FakeSnmp::Call> calls = m_f.snmp.CallsOf(QStringLiteral("StartAsyncRead"));
    QCOMPARE(calls.size(), reads);
    // Taking the first call of an empty list is not allowed, and a stored value leaves the list
    // empty.
    if (reads > 0) {
        const QVariantList first{QVariant::fromValue(ViewFixture::Device), SysObjectId0, 0, true};
        QCOMPARE(calls.first().arguments, first);
    }
    if (opened.isEmpty()) {
        QCOMPARE(m_f.boxes.SeenBoxes().size(), 1);
        const ModalBoxAnswerer::Seen box = m_f.boxes.SeenBoxes().first();
        QCOMPARE(box.title, boxTitle);
        QVERIFY2(box.text.startsWith(boxTextStart), qPrintable(box.text));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.textFormat, Qt::PlainText);
        QCOMPARE(box.parent, window);
        // A failed search must leave nothing drawn.
        QVERIFY(window->graphicsView->scene()->items().isEmpty());
    } else {
        QVERIFY(m_f.boxes.SeenBoxes().isEmpty());
        QCOMPARE(window->windowTitle(), opened + QStringLiteral(" - agent"));
        QCOMPARE(window->graphicsView->scene()->items().size(), 1);
    }
}

void TestBrenvikSearch::interruptedSearch_data()
{
    QTest::addColumn<QString>("during");
    QTest::newRow("second start") << "start";
    QTest::newRow("window closed") << "close";
    QTest::newRow("device deleted") << "delete";
}

// While the sysObjectID read waits: a second start is ignored; a close or the device's
// deletion ends the search without a box, and the late answer changes nothing.
void TestBrenvikSearch::interruptedSearch()
{
    QFETCH(QString, during);
    m_f.WriteHubnames(QStringLiteral("1.3.6.1.4.1.9.* cisco.bit"));
    SNMPcWindow* window = m_f.Window();
    // Nothing answers the read in this test, so the search is still waiting when the timer fires.
    // A failed check in here leaves only the lambda.
    QTimer::singleShot(100, window, [&] {
        QVERIFY(window->IsSearching());
        if (during == u"start") {
            // Another device is selected before the second start, so a start that was not ignored
            // would show in DeviceUID().
            m_f.items.SetItem(7, QStringLiteral("other"), QHostAddress(QStringLiteral("127.0.0.2")));
            m_f.items.selected = {7};
            m_f.module->OnSNMPcPluginExecute();
            QCOMPARE(window->DeviceUID(), ViewFixture::Device);
        } else if (during == u"close") {
            window->close();
        } else {
            m_f.items.RemoveDevice(ViewFixture::Device);
        }
        // The late answer. After a second start it completes the first search and opens cisco; in
        // the other two cases it must find nothing to continue.
        m_f.items.SetPropertyByUID(ViewFixture::Device, SysObjectId0, Cisco);
        m_f.snmp.EmitReadDone(ViewFixture::Device, 0);
    });
    m_f.module->OnSNMPcPluginExecute();
    m_f.Deliver();

    // One read only: the ignored start sends none of its own.
    QCOMPARE(m_f.snmp.CallsOf(QStringLiteral("StartAsyncRead")).size(), 1);
    QVERIFY(m_f.boxes.SeenBoxes().isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!window->IsSearching());
    if (during == u"start") {
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("cisco - agent"));
    } else {
        QVERIFY(!window->isVisible());
        QCOMPARE(window->DeviceUID(), quint64(0));
        QVERIFY(window->graphicsView->scene()->items().isEmpty());
    }
}

QTEST_MAIN(TestBrenvikSearch)
#include "tst_brenviksearch.moc"
