/*
 * Tests the text, variable and picture handling of a hub-view document without polling a device.
 * References are split and resolved to OIDs, values set by hand become display text, and $ names
 * are filled from the bindings of nested definitions; further tests look up groups in the standard
 * file and load pictures by path. Each test function builds its own CViewDocument on the shared
 * m_host, so variables and bindings do not carry over between rows. Files under m_scratch, the
 * working folder and QUAXEL_PROGRAM_DIR outlive a document, and init() clears only the last of
 * these.
 */
#include "BrenvikHost.h"
#include "CDef.h"
#include "CViewDocument.h"
#include "CViewGroup.h"
#include "CViewResponse.h"
#include "CViewVariable.h"
#include "StandardDefinitions.h"
#include "SubstitutePortSlot.h"
#include "TestPaths.h"
#include "Text8Bit.h"
#include "ViewPictureLoader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// These are object identifiers without an instance; rows add .0 or an interface index where the
// reference has one.
const QString SysObjectId = QStringLiteral("1.3.6.1.2.1.1.2");
const QString SysDescr = QStringLiteral("1.3.6.1.2.1.1.1");
const QString SysName = QStringLiteral("1.3.6.1.2.1.1.5");
const QString SysContact = QStringLiteral("1.3.6.1.2.1.1.4");
const QString IfDescr = QStringLiteral("1.3.6.1.2.1.2.2.1.2");
const QString IfOperStatus = QStringLiteral("1.3.6.1.2.1.2.2.1.8");
const QString IfAdminStatus = QStringLiteral("1.3.6.1.2.1.2.2.1.7");

// Variables bound at three levels: the hub, the slot definition "s" and its port definition "p".
const QString Bindings = QStringLiteral(R"(HUBDEF {
  LOAD 'hub value' "h"
  LOAD 'hub n' "n"
  LOAD '$b!' "a"
  LOAD 'y' "b"
  LOAD '$self+' "self"
  LOAD '$ping' "pong"
  LOAD '$pong' "ping"
  LOAD '$d$d' "d"
  LOAD 'кириллица' "имя"
  LOAD "IF-MIB|ifOperStatus.1" "oper"
  LOAD "sysDescr.0" "unpolled"
  SLOTGROUP {
    SLOTPOS { 1 AT 0 0 }
    SLOTTYPE "card.$slot.$h" { DEFAULT USES SLOTDEF "s" }
    SLOTDEF "s" {
      LOAD 'slot value' "s"
      LOAD 'slot n' "n"
      PORTGROUP {
        PORTPOS { 1 AT 0 0 }
        PORTTYPE 'state.$slotport' { DEFAULT USES PORTDEF "p" }
        PORTDEF "p" { VAR "led$port.$s" { VARPOS { 1 AT 0 0 } DEFAULT USES BITMAP "x" } }
      }
    }
  }
}
)");

// The two inner definitions of Bindings, looked up in a parsed document and not created here. Use
// them only while that document lives.
struct Tree
{
    CDef* slot = nullptr;
    CDef* port = nullptr;
};

// Goes from the hub's first group to slot definition "s", then from its first group to "p". The
// document must have parsed Bindings before: at(0) needs a group, and a missing "s" would leave a
// null pointer to be followed.
Tree Definitions(CViewDocument* document)
{
    Tree tree;
    tree.slot = document->Hub().Groups().at(0)->Definitions().value(QStringLiteral("s"));
    tree.port = tree.slot->Groups().at(0)->Definitions().value(QStringLiteral("p"));
    return tree;
}

} // namespace

class TestBrenvikVariables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void resolution_data();
    void resolution();
    void values_data();
    void values();
    void changedAndFailed();
    void documentVariables();
    void substitutePortSlot_data();
    void substitutePortSlot();
    void substituteVariables_data();
    void substituteVariables();
    void selectorText_data();
    void selectorText();
    void standardVariables_data();
    void standardVariables();
    void standardFileCases();
    void pictures_data();
    void pictures();
    void colourPictures();

private:
    BrenvikHost m_host;
    QString m_scratch;
};

void TestBrenvikVariables::initTestCase()
{
    m_scratch = TestPaths::Scratch();
    // The pictures() rows rely on this folder: paths that lead out of the definition's own folder
    // may still end inside it.
    m_host.hubnames.SetFolder(m_scratch + QStringLiteral("/hubview"));
}

void TestBrenvikVariables::init()
{
    // The variable belongs to the process, so a folder set by one test would otherwise still be in
    // force in the next.
    qunsetenv("QUAXEL_PROGRAM_DIR");
}

void TestBrenvikVariables::resolution_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("atSignPart");
    QTest::addColumn<QString>("colonPart");
    QTest::addColumn<QString>("oid");

    QTest::newRow("module, name, index") << "RFC1213-MIB|sysObjectID.0"
                                         << ""
                                         << "" << SysObjectId + ".0";
    QTest::newRow("word and at-sign") << "word@RFC1213-MIB|sysObjectID.0"
                                      << "word"
                                      << "" << SysObjectId + ".0";
    // The object is named sysObjectID; a capital first letter still finds it.
    QTest::newRow("capital first letter") << "word@RFC1213-MIB|SysObjectID.0"
                                          << "word"
                                          << "" << SysObjectId + ".0";
    // The at-sign cuts off "a", the colon cuts off "b", and IF-MIB|ifOperStatus.3 is left to be
    // resolved.
    QTest::newRow("at-sign and colon") << "a@b:IF-MIB|ifOperStatus.3"
                                       << "a"
                                       << "b" << IfOperStatus + ".3";
    // The at-sign is cut first and the colon is looked for only behind it, so "x:y" stays whole.
    QTest::newRow("colon before the at-sign") << "x:y@z:sysDescr"
                                              << "x:y"
                                              << "z" << SysDescr;
    // Everything after the object's name is kept as the index, here the two numbers 7.1.
    QTest::newRow("colon only") << "c:IfDescr.7.1"
                                << ""
                                << "c" << IfDescr + ".7.1";
    QTest::newRow("without module") << "sysName.0"
                                    << ""
                                    << "" << SysName + ".0";
    QTest::newRow("test module") << "QUAXEL-TEST-MIB|testEnum.0"
                                 << ""
                                 << ""
                                 << "1.3.6.1.4.1.99991.1.6.0";
    // An unknown name resolves to nothing, but the index is still appended, so the result is ".5"
    // and not empty.
    QTest::newRow("unknown name keeps the index") << "noSuchObject.5"
                                                  << ""
                                                  << ""
                                                  << ".5";
    QTest::newRow("unknown name") << "noSuchObject"
                                  << ""
                                  << ""
                                  << "";
    // The object exists in another module only; the module given in the reference limits the
    // lookup.
    QTest::newRow("name of another module") << "SNMPv2-MIB|ifDescr.1"
                                            << ""
                                            << ""
                                            << ".1";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestBrenvikVariables::resolution()
{
    QFETCH(QString, reference);
    QFETCH(QString, atSignPart);
    QFETCH(QString, colonPart);
    QFETCH(QString, oid);
    CViewDocument document(&m_host);
    const CViewVariable variable(&document, reference);
    QCOMPARE(variable.Reference(), reference);
    QCOMPARE(variable.AtSignPart(), atSignPart);
    QCOMPARE(variable.ColonPart(), colonPart);
    QCOMPARE(variable.Oid(), oid);
    // ResolveName() is compared only for plain references, where no leading parts have to be taken
    // off first.
    if (atSignPart.isEmpty() && colonPart.isEmpty())
        QCOMPARE(document.ResolveName(reference), oid);
}

void TestBrenvikVariables::values_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    const QString status = QStringLiteral("IF-MIB|ifOperStatus.1");
    const QString bits = QStringLiteral("QUAXEL-TEST-MIB|testBits.0");
    QTest::newRow("label of an integer") << status << QVariant(1) << "up";
    QTest::newRow("another label") << status << QVariant(2) << "down";
    // A number the enumeration does not name is shown as it is.
    QTest::newRow("number without label") << status << QVariant(99) << "99";
    // Text that reads as an integer is looked up like the integer, so "2" gives the same label as
    // 2.
    QTest::newRow("text of an integer") << status << QVariant(QStringLiteral("2")) << "down";
    QTest::newRow("text that is a label") << status << QVariant(QStringLiteral("up")) << "up";
    QTest::newRow("label of 5") << "QUAXEL-TEST-MIB|testEnum.0" << QVariant(5) << "blue";
    // Zero has a label here, which makes the two rows after it telling: a value wrongly turned
    // into 0 would show up as "first".
    QTest::newRow("label of 0") << bits << QVariant(0) << "first";
    // toInt() of these is 0 too, but they are no integers.
    QTest::newRow("invalid value") << bits << QVariant() << "";
    QTest::newRow("text") << bits << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("type without labels") << "sysDescr.0" << QVariant(QStringLiteral("Router")) << "Router";
    // Without a resolved object there are no labels to look in, so the number itself is the text.
    QTest::newRow("unknown OID") << "noSuchObject" << QVariant(1) << "1";
}

void TestBrenvikVariables::values()
{
    QFETCH(QString, reference);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    CViewDocument document(&m_host);
    CViewVariable variable(&document, reference);
    variable.SetValue(value);
    QCOMPARE(variable.Value(), text);
    QVERIFY(!variable.IsFailed());
}

void TestBrenvikVariables::changedAndFailed()
{
    CViewDocument document(&m_host);
    CViewVariable variable(&document, QStringLiteral("IF-MIB|ifOperStatus.1"));
    // Before the first value the variable shows a placeholder, and counts neither as failed nor as
    // changed.
    QCOMPARE(variable.Value(), QStringLiteral("<Пустая переменная>"));
    QVERIFY(!variable.IsFailed());
    QVERIFY(!variable.IsChanged());

    variable.SetValue(1);
    QVERIFY(variable.IsChanged());
    // The change is judged by the displayed text: the integer 1 was already shown as "up", so the
    // same word as text changes nothing.
    variable.SetValue(QStringLiteral("up"));
    QVERIFY(!variable.IsChanged());
    variable.SetFailed();
    QVERIFY(variable.IsFailed());
    // A failure keeps the last good text.
    QCOMPARE(variable.Value(), QStringLiteral("up"));
    // The next value clears the failure, and since "up" becomes "down" it counts as a change too.
    variable.SetValue(2);
    QVERIFY(!variable.IsFailed());
    QVERIFY(variable.IsChanged());
    QCOMPARE(variable.Value(), QStringLiteral("down"));
}

void TestBrenvikVariables::documentVariables()
{
    CViewDocument document(&m_host);
    const QString reference = QStringLiteral("sysName.0");
    // A reference the document does not hold reads as empty and failed, but not as changed.
    QCOMPARE(document.VariableValue(reference), QString());
    QVERIFY(document.VariableFailed(reference));
    QVERIFY(!document.VariableChanged(reference));

    document.AddVariable(reference);
    CViewVariable* variable = document.Variables().value(reference);
    QVERIFY(variable);
    QCOMPARE(variable->Oid(), SysName + ".0");
    // Adding a reference twice must keep the first object, or its value and pointers to it would
    // be lost.
    document.AddVariable(reference);
    QCOMPARE(document.Variables().size(), 1);
    QCOMPARE(document.Variables().value(reference), variable);
    // Once added, the variable shows the placeholder and is no longer failed, unlike the unknown
    // reference above.
    QCOMPARE(document.VariableValue(reference), QStringLiteral("<Пустая переменная>"));
    QVERIFY(!document.VariableFailed(reference));
    variable->SetValue(QStringLiteral("core-1"));
    QCOMPARE(document.VariableValue(reference), QStringLiteral("core-1"));
    QVERIFY(document.VariableChanged(reference));
}

void TestBrenvikVariables::substitutePortSlot_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    // $slotport has to be filled before $slot; the other way round it would turn into "2port".
    QTest::newRow("$slotport") << "$slotport"
                               << "2.5";
    QTest::newRow("$slot") << "$slot"
                           << "2";
    QTest::newRow("$port") << "$port"
                           << "5";
    QTest::newRow("all three") << "a$slotport-$slot-$port"
                               << "a2.5-2-5";
    QTest::newRow("repeated") << "$port$port"
                              << "55";
    // The placeholder is replaced even inside a longer word. SubstituteVariables() differs here:
    // it takes the longest name it can.
    QTest::newRow("longer word") << "$slotports"
                                 << "2.5s";
    QTest::newRow("case-sensitive") << "$SLOT $Port"
                                    << "$SLOT $Port";
    QTest::newRow("nothing to fill") << "ifIndex"
                                     << "ifIndex";
}

void TestBrenvikVariables::substitutePortSlot()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    // Slot 2 and port 5 give "2.5" for $slotport.
    QCOMPARE(SubstitutePortSlot(text, 2, 5), result);
}

void TestBrenvikVariables::substituteVariables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("warning");

    QTest::newRow("port and hub variables") << "$p and $h"
                                            << "port"
                                            << "port value and hub value"
                                            << "";
    // The lookup starts at the given definition and climbs: $s is found at the slot, $h only at
    // the hub.
    QTest::newRow("two levels up") << "$s/$h"
                                   << "port"
                                   << "slot value/hub value"
                                   << "";
    // $n is bound at the slot and at the hub; seen from the port, the slot is nearer.
    QTest::newRow("nearest binding wins") << "$n"
                                          << "port"
                                          << "slot n"
                                          << "";
    // $a becomes "$b!", and $b then becomes "y". The exclamation mark is no part of a name, so it
    // ends $b.
    QTest::newRow("nested reference") << "$a"
                                      << "hub"
                                      << "y!"
                                      << "";
    QTest::newRow("every occurrence") << "a$h-$h"
                                      << "hub"
                                      << "ahub value-hub value"
                                      << "";
    QTest::newRow("Cyrillic name") << "$имя."
                                   << "hub"
                                   << "кириллица."
                                   << "";
    // The binding of $oper is in double quotes and names a variable, so its current value is put
    // in: 2, shown as "down". Single quotes hold plain text.
    QTest::newRow("polled value") << "[$oper]"
                                  << "hub"
                                  << "[down]"
                                  << "";
    // sysDescr.0 is never added to the document, so its value is empty and only the brackets are
    // left.
    QTest::newRow("variable not polled") << "[$unpolled]"
                                         << "hub"
                                         << "[]"
                                         << "";
    // A $ with no name behind it ends the substitution with a warning, and the text keeps it.
    QTest::newRow("$ at the end") << "cost 5$"
                                  << "hub"
                                  << "cost 5$"
                                  << "******** var.isEmpty()";
    // What was replaced before the lone $ stays replaced.
    QTest::newRow("$ after a value") << "$h $"
                                     << "hub"
                                     << "hub value $"
                                     << "******** var.isEmpty()";
    // The first unbound name stops the work, so $h is left standing although it is bound.
    QTest::newRow("unbound name stops") << "$unknown $h"
                                        << "hub"
                                        << "$unknown $h"
                                        << "***** !replaceDone";
    // The name read is "hh", not "h" followed by a letter, and "hh" is not bound.
    QTest::newRow("name goes on with letters") << "$hh"
                                               << "hub"
                                               << "$hh"
                                               << "***** !replaceDone";
    QTest::newRow("underscore belongs to a name") << "$h_x"
                                                  << "hub"
                                                  << "$h_x"
                                                  << "***** !replaceDone";
    // A null definition is allowed and simply binds nothing.
    QTest::newRow("no definition") << "$h"
                                   << "none"
                                   << "$h"
                                   << "***** !replaceDone";
    // The lookup only climbs; names bound further down are not seen from the hub.
    QTest::newRow("slot variable from the hub") << "$s"
                                                << "hub"
                                                << "$s"
                                                << "***** !replaceDone";
    // Each round puts "$self+" in place of $self and so adds one plus sign: 1000 rounds, 1000
    // signs.
    QTest::newRow("self-reference") << "$self"
                                    << "hub"
                                    << "$self" + QString(1000, u'+')
                                    << "Variable substitution stopped after 1000 rounds at $self";
    // The text swaps between $ping and $pong, and after an even number of rounds it is $ping
    // again.
    QTest::newRow("mutual reference") << "$ping"
                                      << "hub"
                                      << "$ping"
                                      << "Variable substitution stopped after 1000 rounds at $ping";
    // Every $d doubles in a round, so the text grows from 2 to 65536 characters in 15 rounds,
    // which is 32768 times "$d". The next round would reach 131072 and is not carried out.
    QTest::newRow("growing reference") << "$d"
                                       << "hub" << QStringLiteral("$d").repeated(32768)
                                       << "Variable substitution stopped before $d made the text 131072 "
                                          "characters long";
}

void TestBrenvikVariables::substituteVariables()
{
    QFETCH(QString, text);
    QFETCH(QString, definition);
    QFETCH(QString, result);
    QFETCH(QString, warning);
    CViewDocument document(&m_host);
    // Bindings contains Cyrillic names, so the text goes through the 8-bit encoding before it is
    // parsed. A result of 0 means it parsed.
    QCOMPARE(BrenvikHost::Parse(&document, Text8Bit::Encode(Bindings)), 0);
    const Tree tree = Definitions(&document);
    // The port definition has no LOAD of its own, so its binding is added here. The inner single
    // quotes belong to the value and mark it as text.
    tree.port->BindVariable(QStringLiteral("p"), QStringLiteral("'port value'"));
    // The variable has to be in the document before it can be given a value; 2 is what the "polled
    // value" row sees as "down".
    document.AddVariable(QStringLiteral("IF-MIB|ifOperStatus.1"));
    document.Variables().value(QStringLiteral("IF-MIB|ifOperStatus.1"))->SetValue(2);
    const QMap<QString, const CDef*> definitions{{QStringLiteral("hub"), &document.Hub()},
                                                 {QStringLiteral("slot"), tree.slot},
                                                 {QStringLiteral("port"), tree.port},
                                                 {QStringLiteral("none"), nullptr}};

    // The expected warning must be announced before the call. The test fails if it does not come,
    // and the next line makes it fail on any other warning.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // "none" maps to a null pointer. A name missing from the map would give null as well, so the
    // rows must spell the names exactly.
    QCOMPARE(document.SubstituteVariables(text, definitions.value(definition)), result);
}

void TestBrenvikVariables::selectorText_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("text");

    // The numbers must be filled in before the variables: $slot is not bound, and
    // SubstituteVariables() would stop there and leave $h standing.
    QTest::newRow("slot group") << 0 << "card.2.hub value";
    QTest::newRow("port group") << 1 << "state.2.5";
    // At a variable group $port takes the third number, 9, not the port number 5. $s is found one
    // level up, at the slot.
    QTest::newRow("variable group") << 2 << "led9.slot value";
}

void TestBrenvikVariables::selectorText()
{
    QFETCH(int, group);
    QFETCH(QString, text);
    CViewDocument document(&m_host);
    QCOMPARE(BrenvikHost::Parse(&document, Text8Bit::Encode(Bindings)), 0);
    const Tree tree = Definitions(&document);
    // The order matters: the group column of the data is an index into this list.
    const QList<const CViewGroup*> groups{document.Hub().Groups().at(0), tree.slot->Groups().at(0),
                                          tree.port->Groups().at(0)};
    // Slot 2, port 5 and variable 9 are all different, so a number used in the wrong place shows
    // in the text.
    QCOMPARE(groups.at(group)->SelectorText(2, 5, 9), text);
}

void TestBrenvikVariables::standardVariables_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("oids");

    // The closing brace follows ifAdminStatus without a space and must not become part of the
    // name.
    QTest::newRow("last item before the brace") << "IfStatus" << QStringList{IfDescr, IfOperStatus, IfAdminStatus};
    // The module and the index are dropped for the lookup, and the index does not return in the
    // result.
    QTest::newRow("module and index") << "IF-MIB|IfStatus.5" << QStringList{IfDescr, IfOperStatus, IfAdminStatus};
    // Each item ends at its first white space, which drops the comment after sysName. The unknown
    // name and the empty item between two commas add nothing.
    QTest::newRow("items cut at white space") << "System" << QStringList{SysDescr, SysName, SysContact};
    // The first occurrence counts, and here a closing brace comes after it before any opening one,
    // so there is no list.
    QTest::newRow("first occurrence inside a list") << "ifDescr" << QStringList{};
    // Alpha is first met in the comment of the first line. The next opening brace belongs to
    // IfStatus, so that list is returned and not Alpha's own.
    QTest::newRow("first occurrence in a comment") << "Alpha" << QStringList{IfDescr, IfOperStatus, IfAdminStatus};
    QTest::newRow("closing brace first") << "Broken" << QStringList{};
    QTest::newRow("not in the file") << "Missing" << QStringList{};
    QTest::newRow("case-sensitive") << "ifstatus" << QStringList{};
}

void TestBrenvikVariables::standardVariables()
{
    QFETCH(QString, reference);
    QFETCH(QStringList, oids);
    const QString folder = m_scratch + QStringLiteral("/program");
    // The text mixes line ends, tabs, comments and missing spaces on purpose; every row of the
    // data is answered from this one file.
    QVERIFY(BrenvikHost::WriteFile(
        folder + QStringLiteral("/SNMPc_Standart"),
        Text8Bit::Encode(QStringLiteral("-- стандартные группы; Alpha comes later\r\n"
                                        "IfStatus { ifDescr, ifOperStatus,ifAdminStatus}\r\n"
                                        "Beta { sysName }\r\n"
                                        "System {sysDescr , sysName\t-- имя\r\n, unknownThing,, sysContact}\r\n"
                                        "Alpha { sysDescr }\r\n"
                                        "Broken } {\r\n"))));
    qputenv("QUAXEL_PROGRAM_DIR", folder.toLocal8Bit());
    CViewDocument document(&m_host);
    QCOMPARE(document.StandardVariables(reference), oids);
}

void TestBrenvikVariables::standardFileCases()
{
    const QString folder = m_scratch + QStringLiteral("/standard-case");
    qputenv("QUAXEL_PROGRAM_DIR", folder.toLocal8Bit());
    // The folder exists but is still empty, so the first lookups find no file.
    QVERIFY(QDir().mkpath(folder));
    CViewDocument document(&m_host);
    QVERIFY(StandardDefinitions::FilePath().isEmpty());
    QCOMPARE(document.StandardVariables(QStringLiteral("Group")), QStringList());

    // Written on a case-blind file system under another case.
    QVERIFY(BrenvikHost::WriteFile(folder + QStringLiteral("/snmpc_STANDART"), "Group { sysName }"));
    // The path carries the name as it stands on disk, not the spelling searched for.
    QCOMPARE(StandardDefinitions::FilePath(), folder + QStringLiteral("/snmpc_STANDART"));
    // The same document that found nothing before now finds the group, so the earlier miss must
    // not be remembered.
    QCOMPARE(document.StandardVariables(QStringLiteral("Group")), QStringList{SysName});
}

void TestBrenvikVariables::pictures_data()
{
    QTest::addColumn<QString>("definitionFolder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    const QString hubview = m_scratch + QStringLiteral("/hubview");
    const QString dev = hubview + QStringLiteral("/dev/");
    const QString elsewhere = m_scratch + QStringLiteral("/elsewhere/");
    // A picture that was not loaded is a null pixmap, whose size is 0 by 0. Every picture file has
    // its own size, so the size also tells which file was loaded.
    const QSize none(0, 0);
    QTest::newRow("backslashes") << dev << "bmp\\port.bmp" << QSize(6, 7);
    QTest::newRow("slashes") << dev << "bmp/port.bmp" << QSize(6, 7);
    QTest::newRow("other case") << dev << "BMP\\PORT.bmp" << QSize(6, 7);
    // On disk this is Pics/Mixed.BMP, so the folder, the name and the extension all have to be
    // matched without regard to case.
    QTest::newRow("other case in every part") << dev << "pics/mixed.bmp" << QSize(3, 3);
    // Going up is allowed as long as the result stays inside the hub-names folder.
    QTest::newRow("up into the hub-names folder") << dev << "..\\common\\shared.bmp" << QSize(4, 4);
    QTest::newRow("absolute in the hub-names folder") << dev << hubview + "/common/shared.bmp" << QSize(4, 4);
    QTest::newRow("absolute in other case") << dev << hubview + "/COMMON/Shared.BMP" << QSize(4, 4);
    // A definition outside the hub-names folder may still use pictures lying next to it.
    QTest::newRow("beside a file outside the hub-names folder") << elsewhere << "own.bmp" << QSize(8, 2);
    // From hubview/dev this leads to the outside folder beside hubview. The file exists, but it
    // lies in neither permitted tree.
    QTest::newRow("up out of every tree") << dev << "../../outside/secret.bmp" << none;
    QTest::newRow("absolute outside") << dev << m_scratch + "/outside/secret.bmp" << none;
    // The link itself lies inside the hub-names folder; what counts is the file it points to,
    // which does not.
    QTest::newRow("link out of the tree") << dev << "../link.bmp" << none;
    // The file lies in the current folder of the process, which must not serve as a base for
    // relative paths.
    QTest::newRow("only in the working folder") << dev << "cwdonly.bmp" << none;
    QTest::newRow("missing") << dev << "missing.bmp" << none;
    // Writing dev/bmp/port.bmp creates this folder, so the path exists without being a file.
    QTest::newRow("folder") << dev << "bmp" << none;
    QTest::newRow("empty") << dev << "" << none;
    QTest::newRow("no definition folder") << QString() << "bmp/port.bmp" << none;
}

void TestBrenvikVariables::pictures()
{
    QFETCH(QString, definitionFolder);
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QString hubview = m_scratch + QStringLiteral("/hubview");
    QVERIFY(BrenvikHost::WriteBitmap(hubview + "/dev/bmp/port.bmp", QSize(6, 7), Qt::green));
    QVERIFY(BrenvikHost::WriteBitmap(hubview + "/dev/Pics/Mixed.BMP", QSize(3, 3), Qt::red));
    QVERIFY(BrenvikHost::WriteBitmap(hubview + "/common/shared.bmp", QSize(4, 4), Qt::blue));
    QVERIFY(BrenvikHost::WriteBitmap(m_scratch + "/outside/secret.bmp", QSize(5, 5), Qt::black));
    QVERIFY(BrenvikHost::WriteBitmap(m_scratch + "/elsewhere/own.bmp", QSize(8, 2), Qt::white));
    QVERIFY(BrenvikHost::WriteBitmap(m_scratch + "/cwd/cwdonly.bmp", QSize(9, 9), Qt::gray));
    QFile::link(m_scratch + "/outside/secret.bmp", hubview + "/link.bmp");
    // Makes cwdonly.bmp reachable by its bare name, without which the "only in the working folder"
    // row would prove nothing.
    QVERIFY(QDir::setCurrent(m_scratch + "/cwd"));

    CViewDocument document(&m_host);
    // Set before parsing, so that the folder is known when the BITMAP paths are met.
    document.SetDefinitionFolder(definitionFolder);
    // The same path goes in at three places: the chassis, the slot response and the port response.
    // Parsing must give 0 in every row, so a picture that cannot be loaded is no parse error.
    QCOMPARE(BrenvikHost::Parse(
                 &document, Text8Bit::Encode(QStringLiteral("HUBDEF { CHASSIS BITMAP '%1' SLOTGROUP { SLOTPOS { 1 AT 0 "
                                                            "0 } SLOTTYPE 'a' { DEFAULT USES SLOTDEF 's' BITMAP '%1' } "
                                                            "SLOTDEF 's' { PORTGROUP { PORTPOS { 1 AT 0 0 } PORTTYPE "
                                                            "'p' { DEFAULT USES PORTDEF 'p' BITMAP '%1' } "
                                                            "PORTDEF 'p' { } } } } }")
                                                 .arg(path))),
             0);
    // The stored path only has its backslashes turned; case and ".." stay as written, and it is
    // kept even when no picture was loaded.
    const QString stored = QString(path).replace(u'\\', u'/');
    const CViewResponse* slot = document.Hub().Groups().at(0)->Responses().value(QStringLiteral("default"));
    QCOMPARE(slot->picturePath, stored);
    QCOMPARE(slot->picture.size(), size);
    const CDef* slotDefinition = document.Hub().Groups().at(0)->Definitions().value(QStringLiteral("s"));
    QCOMPARE(slotDefinition->Groups().at(0)->Responses().value(QStringLiteral("default"))->picture.size(), size);
    QCOMPARE(document.Hub().ChassisPicturePath(), stored);
    QCOMPARE(document.Hub().ChassisPicture().size(), size);
}

void TestBrenvikVariables::colourPictures()
{
    const QImage green = ViewPictureLoader::ColourPicture(QStringLiteral("#00ff00")).toImage();
    QCOMPARE(green.size(), QSize(2, 2));
    QCOMPARE(green.pixelColor(1, 1), QColor(Qt::green));
    QCOMPARE(ViewPictureLoader::ColourPicture(QStringLiteral("red")).toImage().pixelColor(0, 0), QColor(Qt::red));
    // An unusable colour still gives a 2 by 2 picture. Its colour is left open here; the last
    // check only asks that the empty name and an unknown one give the same.
    const QImage invalid = ViewPictureLoader::ColourPicture(QString()).toImage();
    QCOMPARE(invalid.size(), QSize(2, 2));
    QCOMPARE(ViewPictureLoader::ColourPicture(QStringLiteral("no such colour")).toImage(), invalid);
}

QTEST_MAIN(TestBrenvikVariables)
#include "tst_brenvikvariables.moc"
