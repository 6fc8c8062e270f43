/*
 * Feeds definition texts to the parser and compares the document it builds, or the error it
 * reports, with what each text should give. The input is mostly a full sample file or a minimal
 * hub with options spliced in, parsed into a CViewDocument that belongs to the test alone. The
 * parser returns 0 for a finished document, 1 for a syntax or read error and 2 when a limit is
 * exceeded. ErrorText() takes no document, so it is asked right after the parse it concerns.
 * Pictures are looked up below the definition folder, which therefore has to be set before
 * parsing.
 */
#include "BrenvikHost.h"
#include "CDef.h"
#include "CHubDef.h"
#include "CViewDocument.h"
#include "CViewDocumentBuilder.h"
#include "CViewGroup.h"
#include "CViewHotSpot.h"
#include "CViewPosition.h"
#include "CViewResponse.h"
#include "DefinitionParser.h"
#include "FailingDevice.h"
#include "Popup.h"
#include "TestPaths.h"
#include "Text8Bit.h"

#include <QtTest>

namespace {

// A device with menus, three slot groups, ports, variables, hot spots and mouse commands.
const QString FullDefinition = QStringLiteral(R"(-- Полный пример описания устройства
DEBUG BOTH
VERSION 2
VERSION NOTIMEOUT
RETRY 5
APPNAME "Коммутатор"
LOADDLL "first.dll"
LOADDLL32 'second32.dll'
ABOUT 1 "Первый"
ABOUT 3 'Третий'
ABOUT 4 "не бывает"
INCLUDE "other.bit"
@ комментарий
на две строки @
MENUDEF "Main" {
  POPUP "Файл" {
    GRAPH "График" "ifInOctets.$port" 30
    SEPARATOR
    POPUP "Пусто" { }
    TABLE "Таблица" "IfEntry"
    RUN "Запуск" "a.exe" "-x"
    MACRO "Макрос" "m1"
    SET "Вкл" "ifAdminStatus.$port" 'up'
    RUNDLL "Библиотека" "lib.dll"
  }
  POPUP "Second" { LIST "Список" "sysDescr" 5 }
}
MENUDEF "Extra" { POPUP "E" { EDIT "Правка" "sysName.0" } }
MENUDEF "Unused" { POPUP "U" { HISTORY "H" "x" } }
HUBDEF {
  USENEXT
  CHASSIS 300 200 BITMAP "bmp\chassis.bmp"
  POLLPERSEC 100
  POLLINT -5
  LOAD "sysName.0" "name" "title"
  LOAD 'literal' "name" "other"
  PRINT 10 20 "Hub $name"
  MENUS { "Main" "Main" "Missing" "Extra" }
  SLOTGROUP {
    NUMSLOTS 4
    SLOTPOS {
      SEQUENCE { 1 AT 5 5 COUNT 3 STEP 2 SPACE 10 0 SIZE 8 9 SELECT 1 2 SIZE 3 4 BIT 7 LENGTH 2 }
      9 AT 100 50 SIZE 20 30
    }
    SLOTTYPE "cardType.$slot" {
      "1" "2" USES SLOTDEF "card" BITMAP "bmp\card.bmp"
      DEFAULT USES SLOTDEF "empty" COLOR "#00ff00"
      'default' USES SLOTDEF "card"
      FAIL USES SLOTDEF "empty"
    }
    SLOTDEF "card" {
      LOAD "ifOperStatus" "oper"
      LOAD 'CARD' "kind"
      PRINT 1 2 "Slot $slot"
      MENUS { "Extra" }
      HOTSPOT AT 1 2 SIZE 10 10 { TABLE "ifTable" 15 }
      HOTSPOT AT 3 4 SIZE 0 0 { RUN "a" "b" }
      PORTGROUP {
        NUMPORTS COUNT "ifNumber.0"
        PORTPOS { 1 AT 10 10 SIZE 5 5 2 AT 20 10 }
        PORTTYPE "ifOperStatus.$slotport" {
          "up" USES PORTDEF "port" BITMAP "bmp/port.bmp"
          "down" "testing" USES PORTDEF "port"
        }
        PORTDEF "port" {
          PRINT 0 0 "$port"
          MENUS { "Main" }
          MOUSE {
            LEFT { EDIT "ifAlias.$port" }
            RIGHT { SET "ifAdminStatus.$port" "down" }
            CENTER { CHART "x" 2 }
          }
          VAR "ifInErrors.$port" {
            VARPOS { 1 AT 2 3 }
            CHANGE USES BITMAP "bmp/port.bmp"
            "0" USES BITMAP "missing.bmp"
          }
          VAR 'led' { VARPOS { 4 AT 5 6 } DEFAULT USES BITMAP "bmp/port.bmp" }
        }
      }
    }
    SLOTDEF "empty" {
      PORTGROUP { PORTPOS { 1 AT 0 0 } PORTTYPE 'x' { DEFAULT USES PORTDEF "none" } PORTDEF "none" { } }
    }
  }
  SLOTGROUP {
    NUMSLOTS "count"
    SLOTPOS { 20 AT 200 0 }
    SLOTTYPE 'psu' { DEFAULT USES SLOTDEF "psu" }
    SLOTDEF "psu" {
      LOAD 'PSU' "kind"
      PORTGROUP { PORTPOS { 1 AT 1 1 } PORTTYPE "psuState.$slot" { DEFAULT USES PORTDEF "p" } PORTDEF "p" { } }
    }
  }
  SLOTGROUP {
    SLOTPOS { 30 AT 0 100 }
    SLOTTYPE "fan" { FAIL USES SLOTDEF "fan" }
    SLOTDEF "fan" {
      PORTGROUP { PORTPOS { 1 AT 0 0 } PORTTYPE "fanState" { DEFAULT USES PORTDEF "f" } PORTDEF "f" { PRINT 1 1 "fan" } }
    }
  }
}
)");

// A hub of one slot with one port; %1 stands for hub options, %2 for what follows the hub.
const QString MinimalHub = QStringLiteral(
    "HUBDEF { %1 SLOTGROUP { SLOTPOS { 1 AT 0 0 } SLOTTYPE 'a' { DEFAULT USES SLOTDEF \"s\" } "
    "SLOTDEF \"s\" { PORTGROUP { PORTPOS { 1 AT 0 0 } PORTTYPE 'p' { DEFAULT USES PORTDEF \"p\" } "
    "PORTDEF \"p\" { } } } } }%2");

// Both texts go in unchanged. The second one follows directly after the hub's closing bracket, so
// callers bring their own blank or line break, which also decides on which line an error is
// reported.
QByteArray Minimal(const QString& options = QString(), const QString& after = QString())
{
    return Text8Bit::Encode(MinimalHub.arg(options, after));
}

// The menu tree as text: caption, then the children in brackets.
QString Tree(const Popup* entry)
{
    // Only popups get brackets, so an empty popup, written as a caption with [], can be told from
    // a command of the same caption.
    QString text = entry->caption;
    if (entry->kind == Popup::KindPopup) {
        QStringList children;
        for (const Popup* child : entry->children) {
            // A child that does not point back to its popup replaces the text of that branch with
            // a message, so the comparison fails and names the entry.
            if (child->parent != entry)
                return QStringLiteral("wrong parent of ") + child->caption;
            children.append(Tree(child));
        }
        text += u'[' + children.join(u',') + u']';
    }
    return text;
}

// Returns the coordinates in the group's own order, with each SEQUENCE already expanded to single
// positions, so one comparison covers number, place and order.
QList<QPoint> Points(const CViewGroup* group)
{
    QList<QPoint> points;
    for (const CViewPosition* position : group->Positions())
        points.append(QPoint(position->x, position->y));
    return points;
}

QList<int> Numbers(const CViewGroup* group)
{
    QList<int> numbers;
    for (const CViewPosition* position : group->Positions())
        numbers.append(position->number);
    return numbers;
}

// Makes statements times count positions, all on one line and with a trailing blank, so that
// further positions can be appended. Since nothing adds a line break, a caller can tell from the
// reported line whether the parser got past them.
QByteArray Sequences(int statements, int count)
{
    QByteArray positions;
    for (int i = 0; i < statements; ++i)
        positions += "SEQUENCE { 1 AT 0 0 COUNT " + QByteArray::number(count) + " } ";
    return positions;
}

} // namespace

// The document under test is created in each function, so a failed parse cannot affect the next
// one. Only the host and the folder with the bitmaps are shared.
class TestBrenvikGrammar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void errorTexts_data();
    void errorTexts();
    void readErrorEndsTheParse();
    void tokenAfterTheHubLeavesTheDocumentUnfinished();
    void freshDocument();
    void fullDefinition();
    void fullDefinitionPositions();
    void fullDefinitionDefinitions();
    void fullDefinitionCommands();
    void menusChooseMenuDefinitions_data();
    void menusChooseMenuDefinitions();
    void optionsOfTheHub_data();
    void optionsOfTheHub();
    void globalOptions_data();
    void globalOptions();
    void fileWithoutMenuDefinitions();
    void deepNesting();
    void positionBounds_data();
    void positionBounds();
    void failedParsesDeleteCleanly();

private:
    // Ends with a slash, because picture paths are appended to it directly.
    QString m_folder;
    BrenvikHost m_host;
};

void TestBrenvikGrammar::initTestCase()
{
    m_folder = TestPaths::Scratch() + QStringLiteral("/hubview/dev/");
    m_host.hubnames.SetFolder(TestPaths::Scratch() + QStringLiteral("/hubview"));
    // The three pictures differ in size, so a test can recognise the loaded file by its size: 64 x
    // 48 for the chassis, 16 x 40 for the card and 6 x 7 for the port.
    QVERIFY(BrenvikHost::WriteBitmap(m_folder + QStringLiteral("bmp/chassis.bmp"), QSize(64, 48), Qt::gray));
    QVERIFY(BrenvikHost::WriteBitmap(m_folder + QStringLiteral("bmp/card.bmp"), QSize(16, 40), Qt::blue));
    QVERIFY(BrenvikHost::WriteBitmap(m_folder + QStringLiteral("bmp/port.bmp"), QSize(6, 7), Qt::green));
}

// The expected texts contain the parser's own token names, so renaming a token or changing what
// may follow in the grammar changes these messages.
void TestBrenvikGrammar::errorTexts_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty file") << QByteArray() << 1
                                << QStringLiteral("Ошибка (строка 1): syntax error, unexpected $end, expecting HUBDEF");
    QTest::newRow("stray character before HUBDEF")
        << QByteArray("% ") + Minimal() << 1
        << QStringLiteral("Ошибка (строка 1): syntax error, unexpected CHAR_, expecting HUBDEF");
    // Up to four acceptable tokens are named in a message, as in the row for a slot type without
    // responses. Where more could follow, as inside a hub, the message stops after the unexpected
    // token.
    QTest::newRow("empty hub") << QByteArray("HUBDEF { }") << 1
                               << QStringLiteral("Ошибка (строка 1): syntax error, unexpected RBRACKET");
    QTest::newRow("empty menu definition")
        << QByteArray("MENUDEF 'm' { }") << 1
        << QStringLiteral("Ошибка (строка 1): syntax error, unexpected RBRACKET, expecting POPUP");
    QTest::newRow("DEBUG with a number")
        << QByteArray("DEBUG 5") << 1
        << QStringLiteral("Ошибка (строка 1): syntax error, unexpected NUMBER, expecting ALIVE or BOTH");
    QTest::newRow("empty slot positions")
        << QByteArray("HUBDEF { SLOTGROUP { SLOTPOS { } } }") << 1
        << QStringLiteral("Ошибка (строка 1): syntax error, unexpected RBRACKET, expecting NUMBER or SEQUENCE");
    QTest::newRow("slot type without responses")
        << QByteArray("HUBDEF { SLOTGROUP { SLOTPOS { 1 AT 0 0 } SLOTTYPE 'a' { } } }") << 1
        << QStringLiteral("Ошибка (строка 1): syntax error, unexpected RBRACKET, expecting SQSTRING or DQSTRING "
                          "or DEFAULT or FAIL");
    QTest::newRow("token after the hub")
        << Minimal(QString(), QStringLiteral("\nPOPUP")) << 1
        << QStringLiteral("Ошибка (строка 2): syntax error, unexpected POPUP, expecting $end");
    QTest::newRow("second hub") << Minimal(QString(), QStringLiteral(" HUBDEF")) << 1
                                << QStringLiteral("Ошибка (строка 1): syntax error, unexpected HUBDEF, expecting $end");
    // Nine line breaks come before DEBUG: one at the start, one after 'name, two inside the @
    // comment and five after it. They count inside comments as well, a carriage return adds none,
    // and the string without its closing quote is accepted.
    QTest::newRow("error on line 10")
        << QByteArray("\nAPPNAME 'name\n@\n\n@\r\n\n\n\n\nDEBUG 5") << 1
        << QStringLiteral("Ошибка (строка 10): syntax error, unexpected NUMBER, expecting ALIVE or BOTH");
    QTest::newRow("options and menus without a hub")
        << QByteArray("DEBUG ALIVE\nMENUDEF 'm' { POPUP 'p' { } }\n") << 1
        << QStringLiteral("Ошибка (строка 3): syntax error, unexpected $end, expecting HUBDEF");
    QTest::newRow("hub option inside a slot definition")
        << QByteArray("HUBDEF { SLOTGROUP { SLOTPOS { 1 AT 0 0 } SLOTTYPE 'a' { DEFAULT USES SLOTDEF 's' } "
                      "SLOTDEF 's' { POLLPERSEC 5 } } }")
        << 1 << QStringLiteral("Ошибка (строка 1): syntax error, unexpected POLLPERSEC");
    // A comment starting with two dashes is recognised only together with its line break. Without
    // one the first dash arrives as a stray character.
    QTest::newRow("comment on the last line without line break")
        << Minimal(QString(), QStringLiteral("\n-- end")) << 1
        << QStringLiteral("Ошибка (строка 2): syntax error, unexpected CHAR_, expecting $end");
    // Letters that form no keyword are not gathered into a word; the scanner hands them on as
    // single characters, and the first one ends the parse.
    QTest::newRow("word that is no keyword")
        << QByteArray("HUBDEF { bogus") << 1 << QStringLiteral("Ошибка (строка 1): syntax error, unexpected CHAR_");
    // Exceeding a limit gives result 2 and the text for exhausted memory, although no memory has
    // run out; 4096 is the last COUNT accepted.
    QTest::newRow("SEQUENCE COUNT above 4096")
        << QByteArray("HUBDEF { SLOTGROUP { SLOTPOS { SEQUENCE { 1 AT 0 0 COUNT 4097 } } } }") << 2
        << QStringLiteral("Ошибка (строка 1): memory exhausted");
    QTest::newRow("more than 65536 positions")
        << "HUBDEF { SLOTGROUP { SLOTPOS { " + Sequences(16, 4096) + "\n7 AT 0 0 } } }" << 2
        << QStringLiteral("Ошибка (строка 2): memory exhausted");
}

void TestBrenvikGrammar::errorTexts()
{
    QFETCH(QByteArray, input);
    QFETCH(int, result);
    QFETCH(QString, error);
    CViewDocument document(&m_host);
    // The code and the text are checked as a pair, since the same text format serves both kinds of
    // failure.
    QCOMPARE(BrenvikHost::Parse(&document, input), result);
    QCOMPARE(DefinitionParser::ErrorText(), error);
}

void TestBrenvikGrammar::readErrorEndsTheParse()
{
    // The device hands out the first 40 bytes and then fails. This must not look like the end of
    // the file, which would be reported as an unexpected $end instead.
    FailingDevice device(Minimal().left(40));
    CViewDocument document(&m_host);
    QCOMPARE(DefinitionParser::Parse(&document, &device), 1);
    QCOMPARE(DefinitionParser::ErrorText(), QStringLiteral("Ошибка (строка 1): input in flex scanner failed"));
}

void TestBrenvikGrammar::tokenAfterTheHubLeavesTheDocumentUnfinished()
{
    CViewDocument document(&m_host);
    // The stray bracket comes after a complete hub, so the error occurs when the hub's contents
    // have already been stored.
    QCOMPARE(BrenvikHost::Parse(&document, Minimal(QStringLiteral("POLLINT 7"), QStringLiteral(" }"))), 1);
    QCOMPARE(DefinitionParser::ErrorText(),
             QStringLiteral("Ошибка (строка 1): syntax error, unexpected RBRACKET, expecting $end"));
    // The hub block was applied, but nothing finished the document.
    QCOMPARE(document.Hub().RefreshInterval(), 7);
    QCOMPARE(document.Hub().Groups().size(), 1);
    // The bindings node and addr serve as the sign here: they do not come from the text parsed,
    // and their absence shows that the closing step did not run.
    QVERIFY(!document.Hub().Binds(QStringLiteral("node")));
    QVERIFY(!document.Hub().Binds(QStringLiteral("addr")));
}

// These are the values a definition keeps when it leaves an option out, so the row "defaults" in
// optionsOfTheHub_data() expects the same 10 polls and 1 second.
void TestBrenvikGrammar::freshDocument()
{
    CViewDocument document(&m_host);
    const CHubDef& hub = document.Hub();
    QCOMPARE(hub.Name(), QStringLiteral("hubdef"));
    QCOMPARE(hub.PollsPerSecond(), 10);
    QCOMPARE(hub.RefreshInterval(), 1);
    QCOMPARE(hub.ChassisKind(), int(CHubDef::ChassisNone));
    QVERIFY(hub.ChassisPicture().isNull());
    QVERIFY(hub.Groups().isEmpty());
    // The hub is the root: looking up a binding from a slot or port definition ends here.
    QVERIFY(!hub.ParentDefinition());
    const CViewAppInfo& info = document.AppInfo();
    QCOMPARE(info.appName, QStringLiteral("ZelvaneKorvid"));
    QCOMPARE(info.about, (QStringList{QStringLiteral("SNMPc plugin on Zelvane Quaxel"),
                                      QStringLiteral("Разработка Zelvane-group"), QStringLiteral("2008")}));
    QCOMPARE(info.version, 2);
    QCOMPARE(info.retry, 3);
    QCOMPARE(info.debugMode, 0);
    QVERIFY(!info.useId && !info.fullMenu && !info.noConfirm && !info.noTimeout);
}

void TestBrenvikGrammar::fullDefinition()
{
    CViewDocument document(&m_host);
    document.SetDefinitionFolder(m_folder);
    QCOMPARE(BrenvikHost::Parse(&document, Text8Bit::Encode(FullDefinition)), 0);

    const CViewAppInfo& info = document.AppInfo();
    // DEBUG BOTH is stored as 2, while a document without DEBUG holds 0.
    QCOMPARE(info.debugMode, 2);
    QCOMPARE(info.version, 2);
    // useId and fullMenu are set by the statement VERSION 2. The number alone does not do it: a
    // fresh document already has version 2 with both flags off. NOTIMEOUT comes from the second
    // VERSION statement, which leaves the number as it was.
    QVERIFY(info.useId && info.fullMenu && info.noTimeout && !info.noConfirm);
    QCOMPARE(info.retry, 5);
    QCOMPARE(info.appName, QStringLiteral("Коммутатор"));
    // Library names keep the quotes they were written with, unlike the application name above, so
    // code that uses them has to deal with the quotes.
    QCOMPARE(info.libraries, QStringList{QStringLiteral("\"first.dll\"")});
    QCOMPARE(info.libraries32, QStringList{QStringLiteral("'second32.dll'")});
    QCOMPARE(info.about, (QStringList{QStringLiteral("Первый"), QStringLiteral("Разработка Zelvane-group"),
                                      QStringLiteral("Третий")}));

    QCOMPARE(document.MenuDefinitions().size(), 3);
    // A separator appears with the caption "---", and the empty popup as a pair of brackets.
    QCOMPARE(Tree(document.MenuDefinitions().at(0)),
             QStringLiteral("Main[Файл[График,---,Пусто[],Таблица,Запуск,Макрос,Вкл,Библиотека],Second[Список]]"));
    QCOMPARE(Tree(document.MenuDefinitions().at(1)), QStringLiteral("Extra[E[Правка]]"));
    QCOMPARE(Tree(document.MenuDefinitions().at(2)), QStringLiteral("Unused[U[H]]"));
    QVERIFY(!document.MenuDefinitions().at(0)->parent);

    const CHubDef& hub = document.Hub();
    QCOMPARE(hub.ReadMethod(), 1);
    QCOMPARE(hub.ChassisKind(), int(CHubDef::ChassisBitmap));
    // The file has a backslash in this path; it is stored with a forward slash.
    QCOMPARE(hub.ChassisPicturePath(), QStringLiteral("bmp/chassis.bmp"));
    // The picture keeps the bitmap's real size of 64 x 48, while the width and height below are
    // the 300 and 200 written in the statement. Neither is adapted to the other.
    QCOMPARE(hub.ChassisPicture().size(), QSize(64, 48));
    QCOMPARE(hub.ChassisWidth(), 300);
    QCOMPARE(hub.ChassisHeight(), 200);
    // POLLPERSEC 100 is cut to the upper limit of 40, and POLLINT -5 is raised to the lower limit
    // of 1.
    QCOMPARE(hub.PollsPerSecond(), 40);
    QCOMPARE(hub.RefreshInterval(), 1);
    // MENUS lists a menu definition named twice once and drops a name without one.
    QCOMPARE(hub.MenuNames(), (QStringList{QStringLiteral("Main"), QStringLiteral("Extra")}));
    QCOMPARE(hub.PrintEntries().size(), 1);
    QCOMPARE(hub.PrintEntries().at(0).text, QStringLiteral("Hub $name"));
    QCOMPARE(QPoint(hub.PrintEntries().at(0).x, hub.PrintEntries().at(0).y), QPoint(10, 20));
    // The first LOAD of a name wins.
    QCOMPARE(hub.Bindings().keys(), (QStringList{QStringLiteral("name"), QStringLiteral("other"),
                                                 QStringLiteral("title")}));
    // Double quotes make an expression to be read from the device, single quotes a literal text.
    // The second LOAD names both "name" and "other": it loses the first to the earlier statement
    // but still supplies the second.
    QCOMPARE(hub.Bindings().value(QStringLiteral("name")).kind, int(CViewBinding::Expression));
    QCOMPARE(hub.Bindings().value(QStringLiteral("name")).expression, QStringLiteral("sysName.0"));
    QCOMPARE(hub.Bindings().value(QStringLiteral("other")).kind, int(CViewBinding::Literal));
    QCOMPARE(hub.Bindings().value(QStringLiteral("other")).literal, QStringLiteral("literal"));
    QCOMPARE(hub.Groups().size(), 3);
}

void TestBrenvikGrammar::fullDefinitionPositions()
{
    CViewDocument document(&m_host);
    document.SetDefinitionFolder(m_folder);
    QCOMPARE(BrenvikHost::Parse(&document, Text8Bit::Encode(FullDefinition)), 0);
    const QList<CViewGroup*>& slotGroups = document.Hub().Groups();

    const CViewGroup* cards = slotGroups.at(0);
    QCOMPARE(cards->CountKind(), int(CViewGroup::DeclaredNumber));
    QCOMPARE(cards->CountNumber(), 4);
    // The sequence starts at 1 and goes on by STEP 2 for COUNT 3, giving 1, 3 and 5; the 9 is the
    // single position after it. In the same way SPACE 10 0 moves x from 5 to 15 and 25 and leaves
    // y at 5.
    QCOMPARE(Numbers(cards), (QList<int>{1, 3, 5, 9}));
    QCOMPARE(Points(cards), (QList<QPoint>{{5, 5}, {15, 5}, {25, 5}, {100, 50}}));
    for (int i = 0; i < 3; ++i) {
        const CViewPosition* position = cards->Positions().at(i);
        QCOMPARE(QSize(position->width, position->height), QSize(8, 9));
        // The selection moves along with its position: its x of 1 grows by 10 for each step, while
        // y stays at 2. Size and bit options are repeated unchanged.
        QVERIFY(position->selectionGiven);
        QCOMPARE(QRect(position->selectionX, position->selectionY, position->selectionWidth,
                       position->selectionHeight),
                 QRect(1 + 10 * i, 2, 3, 4));
        QCOMPARE(position->bitNumber, 7);
        QCOMPARE(position->bitLength, 2);
    }
    // Options return to their defaults after each position statement.
    const CViewPosition* last = cards->Positions().at(3);
    QCOMPARE(QSize(last->width, last->height), QSize(20, 30));
    QVERIFY(!last->selectionGiven);
    QCOMPARE(last->bitNumber, 0);

    // The selector is stored with its quotes, because their kind decides whether it is a
    // variable's name or a literal.
    QCOMPARE(cards->Selector(), QStringLiteral("\"cardType.$slot\""));
    QVERIFY(!cards->IsLiteralSelector());
    QCOMPARE(cards->SelectorKind(), int(CViewGroup::SelectorSlot));
    QCOMPARE(cards->Responses().keys(), (QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                     QStringLiteral("default"), QStringLiteral("fail")}));
    const CViewResponse* card = cards->Responses().value(QStringLiteral("1"));
    // Both keys lead to the same response object, not to two equal ones. Code that walks this map
    // and deletes or changes responses meets the object twice.
    QCOMPARE(cards->Responses().value(QStringLiteral("2")), card);
    QCOMPARE(card->definitionName, QStringLiteral("card"));
    QCOMPARE(card->picturePath, QStringLiteral("bmp/card.bmp"));
    QCOMPARE(card->picture.size(), QSize(16, 40));
    // DEFAULT and 'default' key the same response; the later one wins.
    const CViewResponse* byDefault = cards->Responses().value(QStringLiteral("default"));
    QCOMPARE(byDefault->definitionName, QStringLiteral("card"));
    // A response without BITMAP still gets a small picture of 2 x 2. Nothing of the replaced
    // DEFAULT remains, so its colour text is gone as well.
    QCOMPARE(byDefault->picture.size(), QSize(2, 2));
    QCOMPARE(byDefault->colourText, QString());
    const CViewResponse* failed = cards->Responses().value(QStringLiteral("fail"));
    QCOMPARE(failed->definitionName, QStringLiteral("empty"));

    const CViewGroup* psus = slotGroups.at(1);
    // A count in quotes is kept as text, together with the quotes, and is a kind of its own beside
    // the plain number of the first group.
    QCOMPARE(psus->CountKind(), int(CViewGroup::DeclaredText));
    QCOMPARE(psus->CountText(), QStringLiteral("\"count\""));
    QCOMPARE(Points(psus), QList<QPoint>{QPoint(200, 0)});
    QVERIFY(psus->IsLiteralSelector());
    QCOMPARE(psus->Definitions().keys(), QStringList{QStringLiteral("psu")});

    const CViewGroup* fans = slotGroups.at(2);
    // Without NUMSLOTS the kind says so; the count is not filled in from the one position given.
    QCOMPARE(fans->CountKind(), int(CViewGroup::DeclaredNone));
    QCOMPARE(Numbers(fans), QList<int>{30});
    // A group may consist of a FAIL response alone; no default is added to it.
    QCOMPARE(fans->Responses().keys(), QStringList{QStringLiteral("fail")});
    QCOMPARE(fans->Definitions().keys(), QStringList{QStringLiteral("fan")});
}

void TestBrenvikGrammar::fullDefinitionDefinitions()
{
    CViewDocument document(&m_host);
    document.SetDefinitionFolder(m_folder);
    QCOMPARE(BrenvikHost::Parse(&document, Text8Bit::Encode(FullDefinition)), 0);
    const CViewGroup* cards = document.Hub().Groups().at(0);
    QCOMPARE(cards->Definitions().keys(), (QStringList{QStringLiteral("card"), QStringLiteral("empty")}));

    const CDef* card = cards->Definitions().value(QStringLiteral("card"));
    // Definitions are linked upwards in two ways: to the group that contains them and to the
    // definition owning that group. For a slot definition the second is the hub.
    QCOMPARE(card->ParentGroup(), cards);
    QCOMPARE(card->ParentDefinition(), &document.Hub());
    QCOMPARE(card->Bindings().value(QStringLiteral("oper")).expression, QStringLiteral("ifOperStatus"));
    QCOMPARE(card->PrintEntries().at(0).text, QStringLiteral("Slot $slot"));
    QCOMPARE(card->MenuNames(), QStringList{QStringLiteral("Extra")});
    QCOMPARE(card->Groups().size(), 1);

    const CViewGroup* ports = card->Groups().at(0);
    QCOMPARE(ports->Owner(), card);
    // COUNT before the quoted text makes a third kind, distinct from the plain text of NUMSLOTS
    // "count", and its text is returned by a method of its own.
    QCOMPARE(ports->CountKind(), int(CViewGroup::DeclaredCountText));
    QCOMPARE(ports->CountCountText(), QStringLiteral("\"ifNumber.0\""));
    QCOMPARE(Points(ports), (QList<QPoint>{{10, 10}, {20, 10}}));
    QCOMPARE(ports->SelectorKind(), int(CViewGroup::SelectorPort));
    QCOMPARE(ports->Responses().keys(), (QStringList{QStringLiteral("down"), QStringLiteral("testing"),
                                                     QStringLiteral("up")}));
    // "up" names a bitmap and has that bitmap's 6 x 7; "down" shares its response with "testing",
    // names none and gets the 2 x 2 picture.
    QCOMPARE(ports->Responses().value(QStringLiteral("up"))->picture.size(), QSize(6, 7));
    QCOMPARE(ports->Responses().value(QStringLiteral("down"))->picture.size(), QSize(2, 2));

    const CDef* port = ports->Definitions().value(QStringLiteral("port"));
    QCOMPARE(port->ParentDefinition(), card);
    QCOMPARE(port->PrintEntries().at(0).text, QStringLiteral("$port"));
    QCOMPARE(port->MenuNames(), QStringList{QStringLiteral("Main")});
    // Each VAR block becomes a group of the port definition, with VARPOS as its positions, so
    // variables go through the same structure as slots and ports.
    QCOMPARE(port->Groups().size(), 2);
    const CViewGroup* errors = port->Groups().at(0);
    QCOMPARE(errors->Owner(), port);
    QCOMPARE(errors->SelectorKind(), int(CViewGroup::SelectorVariable));
    QCOMPARE(errors->Selector(), QStringLiteral("\"ifInErrors.$port\""));
    QCOMPARE(Points(errors), QList<QPoint>{QPoint(2, 3)});
    // The keyword CHANGE is stored under the key "changed".
    QCOMPARE(errors->Responses().keys(), (QStringList{QStringLiteral("0"), QStringLiteral("changed")}));
    QCOMPARE(errors->Responses().value(QStringLiteral("changed"))->picture.size(), QSize(6, 7));
    // A variable's response has only a picture and no USES definition, so the name is empty and
    // must not be looked up.
    QCOMPARE(errors->Responses().value(QStringLiteral("changed"))->definitionName, QString());
    // A bitmap that was named but cannot be loaded leaves a null picture, unlike a response
    // without BITMAP. The parse still succeeds, so drawing code has to expect null here.
    QVERIFY(errors->Responses().value(QStringLiteral("0"))->picture.isNull());
    const CViewGroup* led = port->Groups().at(1);
    QVERIFY(led->IsLiteralSelector());
    QCOMPARE(Numbers(led), QList<int>{4});

    // Each slot definition's ports find variables through their own slot definition.
    const CDef* psu = document.Hub().Groups().at(1)->Definitions().value(QStringLiteral("psu"));
    const CDef* psuPort = psu->Groups().at(0)->Definitions().value(QStringLiteral("p"));
    QCOMPARE(psuPort->ParentDefinition(), psu);
    // Neither port definition binds kind itself, so the lookup goes up to the enclosing slot
    // definition: from psuPort to LOAD 'PSU' and from port to LOAD 'CARD'. A wrong parent link
    // would give the other text or none.
    QCOMPARE(document.SubstituteVariables(QStringLiteral("$kind"), psuPort), QStringLiteral("PSU"));
    QCOMPARE(document.SubstituteVariables(QStringLiteral("$kind"), port), QStringLiteral("CARD"));
    const CDef* fan = document.Hub().Groups().at(2)->Definitions().value(QStringLiteral("fan"));
    QCOMPARE(fan->Groups().at(0)->Definitions().value(QStringLiteral("f"))->PrintEntries().at(0).text,
             QStringLiteral("fan"));
}

void TestBrenvikGrammar::fullDefinitionCommands()
{
    CViewDocument document(&m_host);
    document.SetDefinitionFolder(m_folder);
    QCOMPARE(BrenvikHost::Parse(&document, Text8Bit::Encode(FullDefinition)), 0);
    const CDef* card = document.Hub().Groups().at(0)->Definitions().value(QStringLiteral("card"));
    const CDef* port = card->Groups().at(0)->Definitions().value(QStringLiteral("port"));

    const Popup* file = document.MenuDefinitions().at(0)->children.at(0);
    const Popup* graph = file->children.at(0);
    QCOMPARE(graph->kind, int(Popup::KindCommand));
    QCOMPARE(graph->code, int(Popup::CodeGraph));
    // Each sort of command keeps its texts in fields of its own: the graph in text1, the program
    // in text2 and text3, the macro in text4, the write in text5 and text6, the library in text7.
    // Reading a field of another command does not give this command's text.
    QCOMPARE(graph->text1, QStringLiteral("ifInOctets.$port"));
    QCOMPARE(graph->number, 30);
    // A command from a menu definition belongs to no slot or port definition, so it has no owner;
    // those of hot spots and mouse bindings have one.
    QVERIFY(!graph->owner);
    QCOMPARE(file->children.at(1)->kind, int(Popup::KindSeparator));
    // The table entry gives no interval, which is stored as 0.
    QCOMPARE(file->children.at(3)->number, 0);
    QCOMPARE(file->children.at(4)->text2, QStringLiteral("a.exe"));
    QCOMPARE(file->children.at(4)->text3, QStringLiteral("-x"));
    // The macro's name keeps its quotes, while the texts of the other commands checked here are
    // stored without them.
    QCOMPARE(file->children.at(5)->text4, QStringLiteral("\"m1\""));
    QCOMPARE(file->children.at(6)->code, int(Popup::CodeSet));
    QCOMPARE(file->children.at(6)->text5, QStringLiteral("ifAdminStatus.$port"));
    QCOMPARE(file->children.at(6)->text6, QStringLiteral("up"));
    QCOMPARE(file->children.at(7)->text7, QStringLiteral("lib.dll"));

    // Of the two HOTSPOT statements only the one with a size of 10 x 10 lands here, since it can
    // be hit at a fixed place from the start.
    QCOMPARE(document.HotSpots().size(), 1);
    const CViewHotSpot* hotSpot = document.HotSpots().at(0);
    // HOTSPOT names no button, and the left one is assumed.
    QCOMPARE(hotSpot->button, Qt::LeftButton);
    QCOMPARE(hotSpot->rect, QRect(1, 2, 10, 10));
    QCOMPARE(hotSpot->owner, card);
    QCOMPARE(hotSpot->command->owner, card);
    QCOMPARE(hotSpot->command->caption, QString());
    QCOMPARE(hotSpot->command->code, int(Popup::CodeTable));
    QCOMPARE(hotSpot->command->text1, QStringLiteral("ifTable"));
    QCOMPARE(hotSpot->command->number, 15);

    // A HOTSPOT without a positive size waits with the mouse commands for its place.
    const QList<CViewHotSpot*> ofCard = document.MouseCommandsOf(card);
    QCOMPARE(ofCard.size(), 1);
    QVERIFY(ofCard.at(0)->rect.isEmpty());
    QCOMPARE(ofCard.at(0)->command->code, int(Popup::CodeRun));
    QCOMPARE(ofCard.at(0)->command->text2, QStringLiteral("a"));
    const QList<CViewHotSpot*> ofPort = document.MouseCommandsOf(port);
    QCOMPARE(ofPort.size(), 3);
    // The bindings keep the order of the file, and CENTER becomes Qt's middle button.
    QCOMPARE(ofPort.at(0)->button, Qt::LeftButton);
    QCOMPARE(ofPort.at(0)->command->code, int(Popup::CodeEdit));
    QCOMPARE(ofPort.at(1)->button, Qt::RightButton);
    QCOMPARE(ofPort.at(1)->command->text6, QStringLiteral("down"));
    QCOMPARE(ofPort.at(2)->button, Qt::MiddleButton);
    QCOMPARE(ofPort.at(2)->command->number, 2);
    QCOMPARE(ofPort.at(2)->command->owner, port);
    // One from the card's hot spot without size and three from the port's MOUSE block.
    QCOMPARE(document.MouseCommands().size(), 4);

    // Placed copies share their original's command and go with every clearing.
    auto* placed = new CViewHotSpot(*ofPort.at(0));
    // The copy gets a rectangle of its own, while its command pointer is still the original's.
    placed->rect = QRect(0, 0, 6, 7);
    document.AddPlacedMouseCommand(placed);
    QCOMPARE(document.PlacedMouseCommands().size(), 1);
    document.ClearPlacedMouseCommands();
    QVERIFY(document.PlacedMouseCommands().isEmpty());
    // The original is still usable after clearing, so deleting a placed copy must leave the shared
    // command alone.
    QCOMPARE(ofPort.at(0)->command->code, int(Popup::CodeEdit));
    // This copy stays in the document on purpose up to the end of the test, so that the document
    // is also destroyed with a placed copy in it.
    document.AddPlacedMouseCommand(new CViewHotSpot(*ofPort.at(1)));
}

// The rows agree with one rule: within a statement each name takes one definition of that name
// that is still free, and the result follows the order of the definitions. With A, B, A defined,
// 'A' takes the first A only, while 'A' 'B' 'A' takes all three.
void TestBrenvikGrammar::menusChooseMenuDefinitions_data()
{
    QTest::addColumn<QStringList>("definitions");
    QTest::addColumn<QString>("menus");
    QTest::addColumn<QStringList>("chosen");

    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    const QStringList aba{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")};
    QTest::newRow("named twice") << ab << "MENUS { 'A' 'A' }" << QStringList{QStringLiteral("A")};
    QTest::newRow("unknown name") << ab << "MENUS { 'C' 'B' }" << QStringList{QStringLiteral("B")};
    // Writing B before A makes no difference within one statement.
    QTest::newRow("order of the definitions") << ab << "MENUS { 'B' 'A' }" << ab;
    QTest::newRow("case-sensitive") << ab << "MENUS { 'a' }" << QStringList{};
    QTest::newRow("two definitions, one name") << aba << "MENUS { 'A' }" << QStringList{QStringLiteral("A")};
    QTest::newRow("two definitions, two names") << aba << "MENUS { 'A' 'B' 'A' }" << aba;
    // Each statement starts afresh and appends: the first gives B, the second A and B. The B
    // chosen earlier is neither skipped nor removed.
    QTest::newRow("statements add up") << ab << "MENUS { 'B' } MENUS { 'A' 'B' }"
                                       << QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("B")};
}

void TestBrenvikGrammar::menusChooseMenuDefinitions()
{
    QFETCH(QStringList, definitions);
    QFETCH(QString, menus);
    QFETCH(QStringList, chosen);
    QString file;
    // Each definition gets a popup, because a menu definition without one is a syntax error. A
    // caption may occur twice and then makes two separate definitions.
    for (const QString& caption : std::as_const(definitions))
        file += QStringLiteral("MENUDEF '%1' { POPUP 'p' { } }\n").arg(caption);
    CViewDocument document(&m_host);
    QCOMPARE(BrenvikHost::Parse(&document, Text8Bit::Encode(file) + Minimal(menus)), 0);
    QCOMPARE(document.Hub().MenuNames(), chosen);
}

// Rates are held between 1 and 40 and intervals at no less than 1, while values inside the range,
// such as 25 and 30, pass unchanged. A size of none stands for a null picture.
void TestBrenvikGrammar::optionsOfTheHub_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("pollsPerSecond");
    QTest::addColumn<int>("refreshInterval");
    QTest::addColumn<int>("chassisKind");
    QTest::addColumn<QSize>("chassisSize");

    const QSize none(0, 0);
    QTest::newRow("defaults") << QString() << 10 << 1 << int(CHubDef::ChassisNone) << none;
    QTest::newRow("POLLPERSEC 0") << QStringLiteral("POLLPERSEC 0") << 1 << 1 << int(CHubDef::ChassisNone) << none;
    QTest::newRow("POLLPERSEC 100") << QStringLiteral("POLLPERSEC 100") << 40 << 1 << int(CHubDef::ChassisNone)
                                    << none;
    QTest::newRow("POLLPERSEC 25, POLLINT 30") << QStringLiteral("POLLPERSEC 25 POLLINT 30") << 25 << 30
                                               << int(CHubDef::ChassisNone) << none;
    QTest::newRow("POLLINT -5") << QStringLiteral("POLLINT -5") << 10 << 1 << int(CHubDef::ChassisNone) << none;
    // CHASSIS without a bitmap makes a picture of 100 x 100 itself. The next row shows that the
    // numbers 1 2 in the statement do not alter that size.
    QTest::newRow("CHASSIS") << QStringLiteral("CHASSIS") << 10 << 1 << int(CHubDef::ChassisNone) << QSize(100, 100);
    QTest::newRow("CHASSIS HORIZONTAL") << QStringLiteral("CHASSIS 1 2 HORIZONTAL") << 10 << 1
                                        << int(CHubDef::ChassisHorizontal) << QSize(100, 100);
    QTest::newRow("CHASSIS VERTICAL") << QStringLiteral("CHASSIS VERTICAL") << 10 << 1
                                      << int(CHubDef::ChassisVertical) << QSize(100, 100);
    // The kind stays ChassisBitmap although nothing could be loaded, so the kind alone does not
    // tell whether there is a picture to draw on.
    QTest::newRow("CHASSIS of a missing bitmap") << QStringLiteral("CHASSIS BITMAP 'none.bmp'") << 10 << 1
                                                 << int(CHubDef::ChassisBitmap) << none;
    QTest::newRow("later CHASSIS wins") << QStringLiteral("CHASSIS BITMAP 'bmp/card.bmp' CHASSIS VERTICAL") << 10
                                        << 1 << int(CHubDef::ChassisVertical) << QSize(100, 100);
}

void TestBrenvikGrammar::optionsOfTheHub()
{
    QFETCH(QString, options);
    QFETCH(int, pollsPerSecond);
    QFETCH(int, refreshInterval);
    QFETCH(int, chassisKind);
    QFETCH(QSize, chassisSize);
    CViewDocument document(&m_host);
    document.SetDefinitionFolder(m_folder);
    QCOMPARE(BrenvikHost::Parse(&document, Minimal(options)), 0);
    QCOMPARE(document.Hub().PollsPerSecond(), pollsPerSecond);
    QCOMPARE(document.Hub().RefreshInterval(), refreshInterval);
    QCOMPARE(document.Hub().ChassisKind(), chassisKind);
    QCOMPARE(document.Hub().ChassisPicture().size(), chassisSize);
    // The middle pixel shows that the built picture is filled with black. With no picture there is
    // nothing to sample, so those rows stop at the size.
    if (!chassisSize.isEmpty())
        QCOMPARE(document.Hub().ChassisPicture().toImage().pixelColor(50, 50), QColor(Qt::black));
}

void TestBrenvikGrammar::globalOptions_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("useId");
    QTest::addColumn<bool>("fullMenu");
    QTest::addColumn<QStringList>("about");

    const QStringList about{QStringLiteral("SNMPc plugin on Zelvane Quaxel"), QStringLiteral("Разработка Zelvane-group"),
                            QStringLiteral("2008")};
    // A document has version 2 anyway; what the statement adds is the two flags, as a comparison
    // with the ABOUT rows shows.
    QTest::newRow("VERSION 2") << QStringLiteral("VERSION 2") << 2 << true << true << about;
    QTest::newRow("VERSION 3") << QStringLiteral("VERSION 3") << 3 << false << false << about;
    // The flag set by USEID survives the later VERSION 3, which on its own sets neither flag.
    QTest::newRow("VERSION USEID") << QStringLiteral("VERSION USEID VERSION 3") << 3 << true << false << about;
    // Only 1 to 3 address a line; 4, 0 and -1 are accepted by the grammar and have no effect.
    QTest::newRow("ABOUT 4 and 0") << QStringLiteral("ABOUT 4 'x' ABOUT 0 'y' ABOUT -1 'z'") << 2 << false << false
                                   << about;
    QTest::newRow("ABOUT 2 twice") << QStringLiteral("ABOUT 2 'x' ABOUT 2 \"y\"") << 2 << false << false
                                   << QStringList{about.at(0), QStringLiteral("y"), about.at(2)};
}

void TestBrenvikGrammar::globalOptions()
{
    QFETCH(QString, options);
    QFETCH(int, version);
    QFETCH(bool, useId);
    QFETCH(bool, fullMenu);
    QFETCH(QStringList, about);
    CViewDocument document(&m_host);
    // The added blank keeps the last option apart from the word HUBDEF.
    QCOMPARE(BrenvikHost::Parse(&document, Text8Bit::Encode(options + u' ') + Minimal()), 0);
    QCOMPARE(document.AppInfo().version, version);
    QCOMPARE(document.AppInfo().useId, useId);
    QCOMPARE(document.AppInfo().fullMenu, fullMenu);
    QCOMPARE(document.AppInfo().about, about);
}

void TestBrenvikGrammar::fileWithoutMenuDefinitions()
{
    CViewDocument document(&m_host);
    // MENUS names a menu although the file defines none. That is not an error: the name is
    // dropped, and the PRINT and LOAD before it must still arrive at the hub.
    QCOMPARE(BrenvikHost::Parse(&document,
                                Minimal(QStringLiteral("PRINT 1 2 'p' LOAD 'v' 'x' MENUS { 'none' }"))),
             0);
    const CHubDef& hub = document.Hub();
    QCOMPARE(hub.PrintEntries().size(), 1);
    QVERIFY(hub.Binds(QStringLiteral("x")));
    QVERIFY(hub.MenuNames().isEmpty());
    QCOMPARE(Numbers(hub.Groups().at(0)), QList<int>{1});
    const CDef* slot = hub.Groups().at(0)->Definitions().value(QStringLiteral("s"));
    // The hub's PRINT must not turn up in the slot definition, which is parsed after it and has
    // none of its own.
    QVERIFY(slot->PrintEntries().isEmpty());
    QCOMPARE(Numbers(slot->Groups().at(0)), QList<int>{1});
}

void TestBrenvikGrammar::deepNesting()
{
    // Some 12000 stack entries: beyond the 10000 the parser may take.
    CViewDocument exhausted(&m_host);
    // Each open popup holds three stack entries, its keyword, its caption and its bracket, so 4000
    // of them pass the limit before the missing closing brackets could matter.
    QCOMPARE(BrenvikHost::Parse(&exhausted, "MENUDEF 'm' { " + QByteArray("POPUP 'p' {\n").repeated(4000)), 2);
    // Where the stack runs out decides the line number, so only the text on either side of it is
    // compared.
    QVERIFY(DefinitionParser::ErrorText().startsWith(QStringLiteral("Ошибка (строка ")));
    QVERIFY(DefinitionParser::ErrorText().endsWith(QStringLiteral("): memory exhausted")));

    // 3000 open popups need some 9000 stack entries: far beyond the initial 200.
    const int depth = 3000;
    // Closes each popup, then the menu definition, and adds the hub without which the parse would
    // fail for another reason.
    const QByteArray input = "MENUDEF 'm' { " + QByteArray("POPUP 'p' { ").repeated(depth)
                             + QByteArray("} ").repeated(depth) + "} " + Minimal();
    CViewDocument document(&m_host);
    QCOMPARE(BrenvikHost::Parse(&document, input), 0);
    int levels = 0;
    // Counts the entries that have children: the definition itself and all popups but the
    // innermost, which is empty. That makes 1 + 2999, the same as the depth.
    for (const Popup* entry = document.MenuDefinitions().at(0); !entry->children.isEmpty();
         entry = entry->children.at(0))
        ++levels;
    QCOMPARE(levels, depth);
}

// The limits are 4096 positions for one sequence and 65536 for the whole file, slots and ports
// together. The rows stand on both sides of each limit; a failing row expects no positions at all.
void TestBrenvikGrammar::positionBounds_data()
{
    QTest::addColumn<QByteArray>("positions");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("count");
    QTest::addColumn<QPoint>("lastPoint");
    QTest::addColumn<int>("lastNumber");

    // The last of 4096 positions is 4095 steps from the first: x is 4095 * 1, y is 4095 * 2 =
    // 8190, and the number is 1 + 4095.
    QTest::newRow("COUNT 4096") << QByteArray("SEQUENCE { 1 AT 0 0 COUNT 4096 SPACE 1 2 }") << 0 << 4096
                                << QPoint(4095, 8190) << 4096;
    // The port position of the file makes one more.
    QTest::newRow("65536 positions") << Sequences(15, 4096) + Sequences(1, 4095) << 0 << 65535 << QPoint(0, 0)
                                     << 4095;
    // A sequence that leaves COUNT out yields no position, not even its first, so 8 is the only
    // one left. The next row gets the same from a negative COUNT.
    QTest::newRow("COUNT 0") << QByteArray("SEQUENCE { 7 AT 1 1 } 8 AT 2 2") << 0 << 1 << QPoint(2, 2) << 8;
    QTest::newRow("negative COUNT") << QByteArray("SEQUENCE { 7 AT 1 1 COUNT -3 } 8 AT 2 2") << 0 << 1
                                    << QPoint(2, 2) << 8;
    // The first step would pass the limits of int: 2147483000 + 1000 stops at 2147483647 and
    // -2147483000 - 1000 at -2147483648. The count is not shortened by this; three positions are
    // made.
    QTest::newRow("saturated arithmetic")
        << QByteArray("SEQUENCE { 2147483000 AT 2147483000 -2147483000 COUNT 3 STEP 1000 SPACE 1000 -1000 }") << 0
        << 3 << QPoint(2147483647, -2147483648) << 2147483647;
    QTest::newRow("COUNT 4097") << QByteArray("SEQUENCE { 1 AT 0 0 COUNT 4097 }") << 2 << 0 << QPoint() << 0;
    // 16 * 4096 slot positions reach the limit of 65536 exactly, and the port position further on
    // in the file exceeds it.
    QTest::newRow("65537 positions") << Sequences(16, 4096) << 2 << 0 << QPoint() << 0;
}

void TestBrenvikGrammar::positionBounds()
{
    QFETCH(QByteArray, positions);
    QFETCH(int, result);
    QFETCH(int, count);
    QFETCH(QPoint, lastPoint);
    QFETCH(int, lastNumber);
    CViewDocument document(&m_host);
    const QByteArray input = "HUBDEF { SLOTGROUP { SLOTPOS { " + positions
                             + " } SLOTTYPE 'a' { DEFAULT USES SLOTDEF 's' } SLOTDEF 's' { PORTGROUP { "
                               "PORTPOS { 1 AT 0 0 } PORTTYPE 'p' { DEFAULT USES PORTDEF 'p' } PORTDEF 'p' { } } } } }";
    QCOMPARE(BrenvikHost::Parse(&document, input), result);
    if (result != 0) {
        QVERIFY(DefinitionParser::ErrorText().endsWith(QStringLiteral("memory exhausted")));
        // The group that went over the limit has not reached the hub, so there is no first group
        // to look at and the row ends here.
        QVERIFY(document.Hub().Groups().isEmpty());
        return;
    }
    const CViewGroup* group = document.Hub().Groups().at(0);
    QCOMPARE(group->Positions().size(), count);
    const CViewPosition* last = group->Positions().constLast();
    QCOMPARE(QPoint(last->x, last->y), lastPoint);
    QCOMPARE(last->number, lastNumber);
}

void TestBrenvikGrammar::failedParsesDeleteCleanly()
{
    // Every cut of the file fails somewhere inside a construct; what was built goes with
    // the document (the sanitizers report what leaks or is freed twice).
    const QByteArray full = Text8Bit::Encode(FullDefinition);
    // The cuts start with the empty text and go on in steps of 5 bytes, short of the complete
    // file, so they fall inside strings, comments and half-filled groups alike.
    for (qsizetype length = 0; length < full.size(); length += 5) {
        auto* document = new CViewDocument(&m_host);
        document->SetDefinitionFolder(m_folder);
        QVERIFY2(BrenvikHost::Parse(document, full.left(length)) != 0, QByteArray::number(length).constData());
        // Deleted right after the failure, while parts of a construct may not yet have been
        // attached to anything; these must be freed as well, and just once.
        delete document;
        // The parser must have let go of the document when it returned; otherwise it would now
        // hold a pointer to a deleted one.
        QVERIFY(!DefinitionParser::CurrentDocument());
    }
}

QTEST_MAIN(TestBrenvikGrammar)
#include "tst_brenvikgrammar.moc"
