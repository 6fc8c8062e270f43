// Layout and drawing: where elements are placed, which response a position shows, what
// each refresh paints, and the blinking frame around the selected element.
#include "CHubDef.h"
#include "CViewDocument.h"
#include "CViewElement.h"
#include "CViewGroup.h"
#include "CViewHotSpot.h"
#include "CViewResponse.h"
#include "CViewVariable.h"
#include "SNMPcWindow.h"
#include "ViewFixture.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QImage>
#include <QPen>
#include <QTimer>
#include <QtTest>

#include <climits>

namespace {

const QString IfOperStatus = QStringLiteral("1.3.6.1.2.1.2.2.1.8");
// The bitmaps are each filled with one of these colours, so a single pixel read back from the
// scene tells which picture was drawn at that place, or that the bare chassis is still showing.
const QColor Chassis(128, 128, 128);
const QColor Green(0, 200, 0);
const QColor Red(200, 0, 0);
const QColor Yellow(220, 220, 0);
const QColor Blue(0, 0, 200);

// One slot group of one position and one port group of one position, with the options
// given; without chassis picture nothing is drawn, so the elements stay as placed.
QString LayoutFile(const QString& chassis, const QString& slotOptions, const QString& portOptions)
{
    // The placeholders are matched by number and not by place: %1 takes the slot options, %2 the
    // port options and %3 the chassis bitmap. All three go into one arg() call, so a percent sign
    // inside an option would not be filled a second time. The fixed numbers matter to the tests:
    // slot 3 at 100,50, port 1 at 5,6 within it and variable position 7.
    return QStringLiteral("HUBDEF { CHASSIS BITMAP \"%3\" SLOTGROUP {\n"
                          "  SLOTPOS { 3 AT 100 50 %1 }\n"
                          "  SLOTTYPE 'card' { DEFAULT USES SLOTDEF \"card\" }\n"
                          "  SLOTDEF \"card\" { PORTGROUP {\n"
                          "    PORTPOS { 1 AT 5 6 %2 }\n"
                          "    PORTTYPE \"ifOperStatus.$slotport\" { DEFAULT USES PORTDEF \"p\" BITMAP \"green.bmp\" "
                          "FAIL USES PORTDEF \"p\" BITMAP \"green.bmp\" }\n"
                          "    PORTDEF \"p\" { VAR \"ifInErrors.$port\" { VARPOS { 7 AT 1 1 } DEFAULT USES BITMAP "
                          "\"blue.bmp\" } }\n"
                          "  } }\n"
                          "} }\n")
        .arg(slotOptions, portOptions, chassis);
}

// Two ports of ifOperStatus with up, down, changed and fail pictures, a print text, a
// hot-spot-less port binding, a variable led, on a 200 x 100 chassis.
const QString PaintFile = QStringLiteral(R"(HUBDEF {
  CHASSIS BITMAP "chassis.bmp"
  POLLINT %1
  LOAD 'ACME-7' "label"
  PRINT 4 95 "$label $node"
  SLOTGROUP {
    SLOTPOS { 1 AT 0 0  2 AT 100 0 }
    SLOTTYPE 'card' { DEFAULT USES SLOTDEF "card" BITMAP "blue.bmp" }
    SLOTDEF "card" {
      PRINT 30 90 "S$slot"
      PORTGROUP {
        PORTPOS { 1 AT 20 20  2 AT 50 20 }
        PORTTYPE "IF-MIB|ifOperStatus.$port" {
          "up" USES PORTDEF "port" BITMAP "green.bmp"
          "down" USES PORTDEF "port" BITMAP "red.bmp"
          "changed" USES PORTDEF "port" BITMAP "yellow.bmp"
        }
        PORTDEF "port" { MOUSE { LEFT { EDIT "ifAlias.$port" } } }
      }
    }
  }
}
)");

// Reads the first pixmap item of the scene in that pixmap's own coordinates. Chassis, slot and
// port colours are all expected from this one item, so the tests rely on everything being painted
// into a single picture. With no pixmap in the scene the result is an invalid colour, which equals
// none of the constants.
QColor Pixel(SNMPcWindow* window, QPoint point)
{
    for (const QGraphicsItem* item : window->graphicsView->scene()->items()) {
        if (item->type() == QGraphicsPixmapItem::Type)
            return static_cast<const QGraphicsPixmapItem*>(item)->pixmap().toImage().pixelColor(point);
    }
    return QColor();
}

// A hidden item would still be listed by items(), so a null result means the frame has been taken
// out of the scene, not just made invisible.
QGraphicsRectItem* Frame(SNMPcWindow* window)
{
    for (QGraphicsItem* item : window->graphicsView->scene()->items()) {
        if (item->type() == QGraphicsRectItem::Type)
            return static_cast<QGraphicsRectItem*>(item);
    }
    return nullptr;
}

} // namespace

// Qt Test runs initTestCase() once and init() before each test function and each data row. The
// bitmaps and definitions are therefore written a single time, while the fixture is reset for
// every row.
class TestBrenvikDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void layout_data();
    void layout();
    void layoutVariables();
    void sharedSlotDefinition();
    void responseChoice_data();
    void responseChoice();
    void paint();
    void refreshInterval_data();
    void refreshInterval();
    void noChassisPicture();
    void selectionFrame();

private:
    // Answers a read of the polled variable with the value.
    void Read(const QVariant& value);

    // Shared by all tests of the class. The definitions a test opens by name were written through
    // it earlier, either in initTestCase() or in the test itself.
    ViewFixture m_f;
};

// The port pictures have the same 6 x 5 size, so expected rectangles do not depend on which
// response was drawn. The slot picture is only 3 x 3 and stays well away from the ports at 20,20
// and 50,20.
void TestBrenvikDrawing::initTestCase()
{
    QVERIFY(m_f.WriteBitmap(QStringLiteral("chassis.bmp"), QSize(200, 100), Chassis));
    QVERIFY(m_f.WriteBitmap(QStringLiteral("green.bmp"), QSize(6, 5), Green));
    QVERIFY(m_f.WriteBitmap(QStringLiteral("red.bmp"), QSize(6, 5), Red));
    QVERIFY(m_f.WriteBitmap(QStringLiteral("yellow.bmp"), QSize(6, 5), Yellow));
    QVERIFY(m_f.WriteBitmap(QStringLiteral("blue.bmp"), QSize(3, 3), Blue));
    // One paint file per POLLINT value: 0 lies below the smallest interval, and 3000000 seconds
    // are 3,000,000,000 ms, more than the 2,147,483,647 an int can hold. refreshInterval() opens
    // them by these names.
    for (int seconds : {0, 1, 5, 3000000})
        m_f.WriteDefinition(QStringLiteral("paint%1.bit").arg(seconds), PaintFile.arg(seconds));
    // The definition names a bitmap that is not written here, so the file opens with a chassis
    // picture that cannot be loaded.
    m_f.WriteDefinition(QStringLiteral("nopicture.bit"), QStringLiteral("HUBDEF { CHASSIS BITMAP \"absent.bmp\"\n")
                                                             + ViewFixture::MinimalSlotGroup() + QStringLiteral("}\n"));
}

void TestBrenvikDrawing::init()
{
    m_f.Reset();
}

// Plays the device's answer for whichever variable the document is polling at that moment; the
// caller chooses the variable by how often it has called slotSnmpPoll() before.
void TestBrenvikDrawing::Read(const QVariant& value)
{
    const CViewVariable* polled = m_f.Document()->PolledVariable();
    QVERIFY(polled);
    // The value has to be stored first, because the signal sent next carries only the device and a
    // status, not the value that was read.
    m_f.items.SetPropertyByUID(ViewFixture::Device, polled->Oid(), value);
    m_f.snmp.EmitReadDone(ViewFixture::Device, 0);
    m_f.Deliver();
}

void TestBrenvikDrawing::layout_data()
{
    QTest::addColumn<QString>("slotOptions");
    QTest::addColumn<QString>("portOptions");
    QTest::addColumn<QList<QRect>>("placed");
    QTest::addColumn<QList<QRect>>("refreshed");
    QTest::addColumn<QList<int>>("ports");
    // Port 1 stands at 5,6 inside a slot at 100,50, which gives 105,56. Without SIZE the element
    // starts with no extent and takes the 6 x 5 of green.bmp once a refresh has drawn it.
    const QRect port(105, 56, 0, 0);
    const QRect portPicture(105, 56, 6, 5);
    // clang-format off
    QTest::newRow("slot and port without SIZE") << "" << "" << QList<QRect>{port} << QList<QRect>{portPicture} << QList<int>{1};
    // A slot gets an element of its own only when it has an extent. It comes before the port's
    // element and carries port number 0, hence the ports 0 and 1.
    QTest::newRow("slot SIZE") << "SIZE 20 30" << "" << QList<QRect>{QRect(100, 50, 20, 30), port} << QList<QRect>{QRect(100, 50, 20, 30), portPicture} << QList<int>{0, 1};
    // SELECT replaces the slot's rectangle as a whole: the element is at 1,2 as written, without
    // the slot's 100,50 added, and SIZE 20 30 no longer counts.
    QTest::newRow("slot SELECT") << "SIZE 20 30 SELECT 1 2 SIZE 3 4" << "" << QList<QRect>{QRect(1, 2, 3, 4), port} << QList<QRect>{QRect(1, 2, 3, 4), portPicture} << QList<int>{0, 1};
    // A SELECT with a zero width takes the slot's element away altogether; it does not fall back
    // to SIZE 20 30.
    QTest::newRow("slot SELECT without size") << "SIZE 20 30 SELECT 1 2 SIZE 0 4" << "" << QList<QRect>{port} << QList<QRect>{portPicture} << QList<int>{1};
    QTest::newRow("port SIZE") << "" << "SIZE 7 8" << QList<QRect>{QRect(105, 56, 7, 8)} << QList<QRect>{QRect(105, 56, 7, 8)} << QList<int>{1};
    // A port's SELECT counts from the slot's origin and not from the port's: 100 + 1 and 50 + 1
    // give 101,51. The 4 x 4 extent also survives the refresh, although the picture drawn is 6 x
    // 5.
    QTest::newRow("port SELECT") << "" << "SIZE 7 8 SELECT 1 1 SIZE 4 4" << QList<QRect>{QRect(101, 51, 4, 4)} << QList<QRect>{QRect(101, 51, 4, 4)} << QList<int>{1};
    QTest::newRow("port SELECT without size") << "" << "SELECT 1 1 SIZE 0 4" << QList<QRect>{} << QList<QRect>{} << QList<int>{};
    // A zero width reads as no size given, so the port keeps an empty element that the picture
    // later fills out. The next row has a negative width and no zero, and there the port gets no
    // element.
    QTest::newRow("port SIZE with a zero") << "" << "SIZE 0 -1" << QList<QRect>{port} << QList<QRect>{portPicture} << QList<int>{1};
    QTest::newRow("port SIZE negative") << "" << "SIZE -1 5" << QList<QRect>{} << QList<QRect>{} << QList<int>{};
    // clang-format on
}

// Each row opens the same layout twice. With the absent chassis nothing is painted, which shows
// the rectangles as first placed; with the real chassis the refresh has run and picture sizes have
// been taken over.
void TestBrenvikDrawing::layout()
{
    QFETCH(QString, slotOptions);
    QFETCH(QString, portOptions);
    QFETCH(QList<QRect>, placed);
    QFETCH(QList<QRect>, refreshed);
    QFETCH(QList<int>, ports);
    // Collects the rectangles and, through the pointer, the port numbers in placing order. An
    // element with a wrong slot number or without a position adds an extra empty rectangle, so the
    // list comparison fails on its length.
    const auto elements = [this](QList<int>* numbers) {
        QList<QRect> rects;
        for (const CViewElement* element : m_f.Document()->PlacedElements()) {
            rects.append(element->rect);
            numbers->append(element->port);
            if (element->slot != 3 || !element->position)
                rects.append(QRect());
        }
        return rects;
    };
    QList<int> numbers;
    m_f.WriteDefinition(QStringLiteral("layout.bit"),
                        LayoutFile(QStringLiteral("absent.bmp"), slotOptions, portOptions));
    m_f.Open(QStringLiteral("layout.bit"));
    QCOMPARE(elements(&numbers), placed);
    QCOMPARE(numbers, ports);

    // The lambda only appends, so the numbers of the first pass have to go before the second one
    // is compared.
    numbers.clear();
    m_f.WriteDefinition(QStringLiteral("layout.bit"),
                        LayoutFile(QStringLiteral("chassis.bmp"), slotOptions, portOptions));
    m_f.Open(QStringLiteral("layout.bit"));
    QCOMPARE(elements(&numbers), refreshed);
    QCOMPARE(numbers, ports);
}

void TestBrenvikDrawing::layoutVariables()
{
    // $slotport becomes slot and port joined by a dot, 3.1. Inside VAR, $port stands for the
    // number from VARPOS, which is 7 here, and not for the port's own number 1.
    m_f.WriteDefinition(QStringLiteral("layout.bit"), LayoutFile(QStringLiteral("chassis.bmp"), QString(), QString()));
    m_f.Open(QStringLiteral("layout.bit"));
    // The port selector for slot 3, port 1; the variable selector for port 7 of the group.
    QCOMPARE(m_f.Document()->Variables().keys(),
             (QStringList{QStringLiteral("ifInErrors.7"), QStringLiteral("ifOperStatus.3.1")}));
}

// A slot definition shown at two slots: both places get elements, but the port position
// remembers only the element placed last, which alone takes the picture's size.
void TestBrenvikDrawing::sharedSlotDefinition()
{
    m_f.WriteDefinition(QStringLiteral("shared.bit"),
                        QStringLiteral("HUBDEF { CHASSIS BITMAP \"chassis.bmp\" SLOTGROUP { SLOTPOS { 1 AT 0 0 3 AT "
                                       "100 0 } SLOTTYPE 'c' { DEFAULT USES SLOTDEF \"c\" } SLOTDEF \"c\" { "
                                       "PORTGROUP { PORTPOS { 1 AT 10 10 } PORTTYPE 'p$slot' { 'p3' USES PORTDEF "
                                       "\"p\" BITMAP \"green.bmp\" } PORTDEF \"p\" { } } } } }\n"));
    m_f.Open(QStringLiteral("shared.bit"));
    QList<QRect> rects;
    for (const CViewElement* element : m_f.Document()->PlacedElements())
        rects.append(element->rect);
    // The selector text is p1 at slot 1 and p3 at slot 3. Only 'p3' has a response and there is no
    // default, so slot 1 shows nothing at 10,10, while slot 3 draws green.bmp at 100 + 10 and its
    // element becomes 6 x 5.
    QCOMPARE(rects, (QList<QRect>{QRect(10, 10, 0, 0), QRect(110, 10, 6, 5)}));
    QCOMPARE(Pixel(m_f.Window(), QPoint(112, 12)), Green);
    QCOMPARE(Pixel(m_f.Window(), QPoint(12, 12)), Chassis);
}

// The quotes decide how a selector is judged: "v" in double quotes looks at the state of variable
// v, 'card' in single quotes is compared as it stands. An empty chosen text means that no response
// applies.
void TestBrenvikDrawing::responseChoice_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("selector");
    // "value:v" read once (changed), "steady:v" read twice, "failed", "fresh", "missing".
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("chosen");
    // clang-format off
    QTest::newRow("value") << QStringList{"3", "*", "default"} << "\"v\"" << "steady:3" << "3";
    // The order of preference is the exact key, then the star, then the default; here 4 has no key
    // of its own and the star wins although a default exists.
    QTest::newRow("star") << QStringList{"3", "*", "default"} << "\"v\"" << "steady:4" << "*";
    QTest::newRow("default without star") << QStringList{"3", "default"} << "\"v\"" << "steady:4" << "default";
    QTest::newRow("neither") << QStringList{"3"} << "\"v\"" << "steady:4" << "";
    // A value that has just changed looks for the key "changed" alone. It passes over the exact
    // key 4 here, and in the next row, where "changed" is missing, neither 4 nor the default steps
    // in.
    QTest::newRow("changed") << QStringList{"changed", "4", "default"} << "\"v\"" << "value:4" << "changed";
    QTest::newRow("changed without response") << QStringList{"4", "default"} << "\"v\"" << "value:4" << "";
    QTest::newRow("failed") << QStringList{"fail", "default"} << "\"v\"" << "failed" << "fail";
    // The same strictness holds for a failed variable: without a "fail" key, neither the default
    // nor the star is used.
    QTest::newRow("failed without response") << QStringList{"default", "*"} << "\"v\"" << "failed" << "";
    QTest::newRow("no such variable") << QStringList{"fail", "default"} << "\"v\"" << "missing" << "fail";
    // A variable that exists but has not been read counts as neither failed nor changed, so it
    // gets the default even though a "fail" response is there.
    QTest::newRow("fresh variable") << QStringList{"fail", "default"} << "\"v\"" << "fresh" << "default";
    QTest::newRow("literal") << QStringList{"card", "default"} << "'card'" << "missing" << "card";
    QTest::newRow("literal star") << QStringList{"*", "default"} << "'other'" << "missing" << "*";
    QTest::newRow("literal without fail or changed") << QStringList{"fail", "changed", "default"} << "'x'" << "missing" << "default";
    // clang-format on
}

// Builds the group by hand instead of parsing a file, so that each row controls the keys and the
// variable's state exactly.
void TestBrenvikDrawing::responseChoice()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, selector);
    QFETCH(QString, state);
    QFETCH(QString, chosen);
    CViewDocument* document = m_f.Document();
    auto* group = new CViewGroup(document, &document->Hub());
    document->Hub().AddGroup(group);
    for (const QString& key : std::as_const(keys)) {
        auto* response = new CViewResponse;
        response->values = QStringList{key};
        // The path serves as a label only: it repeats the key, so the response chosen can be
        // recognised by its text at the end.
        response->picturePath = key;
        group->AddResponse(response);
    }
    group->SetSelector(selector, CViewGroup::SelectorPort);
    if (state != u"missing")
        document->AddVariable(QStringLiteral("v"));
    // The lookup gives a null pointer for "missing". The branches that use the pointer belong to
    // states for which the variable was added just above.
    CViewVariable* variable = document->Variables().value(QStringLiteral("v"));
    if (state == u"failed") {
        variable->SetFailed();
    } else if (state.startsWith(u"value:") || state.startsWith(u"steady:")) {
        const QString value = state.section(u':', 1);
        // One SetValue() leaves the variable changed; the same value a second time makes it
        // steady.
        variable->SetValue(value);
        if (state.startsWith(u"steady:"))
            variable->SetValue(value);
    }
    // The selectors of these rows hold no placeholders, so zeros are enough for the position
    // numbers.
    const QString name = group->SelectorText(0, 0, 0);
    const CViewResponse* response = group->ChooseResponse(name);
    QCOMPARE(response ? response->picturePath : QString(), chosen);
}

void TestBrenvikDrawing::paint()
{
    m_f.Open(QStringLiteral("paint1.bit"));
    SNMPcWindow* window = m_f.Window();
    // With the timer stopped, only the explicit slotSnmpPoll() calls move on to another variable,
    // and each answer reaches the port the test means.
    window->findChild<QTimer*>(QStringLiteral("pollTimer"))->stop();
    // Nothing read yet: the ports show nothing, the slots their picture.
    QCOMPARE(Pixel(window, QPoint(22, 22)), Chassis);
    QCOMPARE(Pixel(window, QPoint(1, 1)), Blue);
    QCOMPARE(Pixel(window, QPoint(101, 1)), Blue);

    // Port 1 reads "up" twice, port 2 "down" once (changed).
    Read(1);
    // Each poll goes on to the next of the two port variables, so the three answers go to port 1,
    // port 2 and port 1 again. The numbers 1 and 2 select the responses keyed "up" and "down".
    window->slotSnmpPoll();
    Read(2);
    window->slotSnmpPoll();
    Read(1);
    window->slotRefresh();
    QCOMPARE(Pixel(window, QPoint(22, 22)), Green);
    QCOMPARE(Pixel(window, QPoint(52, 22)), Yellow);
    // Each slot draws its ports from its own origin.
    QCOMPARE(Pixel(window, QPoint(122, 22)), Green);
    QCOMPARE(Pixel(window, QPoint(152, 22)), Yellow);
    QCOMPARE(Pixel(window, QPoint(40, 40)), Chassis);
    // The texts are drawn; the definition's picture stays clean.
    bool text = false;
    // Which pixels a glyph covers depends on the font, so the strip around the text's start at
    // 4,95 is searched until one pixel differs from the chassis colour.
    for (int x = 4; x < 100 && !text; ++x) {
        for (int y = 85; y < 96 && !text; ++y)
            text = Pixel(window, QPoint(x, y)) != Chassis;
    }
    QVERIFY(text);
    QCOMPARE(m_f.Document()->Hub().ChassisPicture().toImage().pixelColor(22, 22), Chassis);

    // The port bindings are placed on the pictures drawn, anew at every refresh.
    QList<QRect> placed;
    for (const CViewHotSpot* command : m_f.Document()->PlacedMouseCommands())
        placed.append(command->rect);
    // One LEFT binding in the shared port definition yields four places, slot by slot: ports at 20
    // and 50, then the same two moved by the second slot's 100.
    const QList<QRect> expected = {QRect(20, 20, 6, 5), QRect(50, 20, 6, 5), QRect(120, 20, 6, 5),
                                   QRect(150, 20, 6, 5)};
    QCOMPARE(placed, expected);
    window->slotRefresh();
    // Still four and not eight: a refresh has to drop the earlier copies before it places new
    // ones.
    QCOMPARE(m_f.Document()->PlacedMouseCommands().size(), expected.size());

    // Port 2 reads "down" again: no longer changed.
    window->slotSnmpPoll();
    Read(2);
    window->slotRefresh();
    QCOMPARE(Pixel(window, QPoint(52, 22)), Red);
}

// POLLINT counts seconds and the timer milliseconds. Values outside the range are held at its
// ends: 0 becomes 1000 ms, and 3000000 stops at INT_MAX instead of overflowing.
void TestBrenvikDrawing::refreshInterval_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("interval");
    QTest::newRow("below the range") << "paint0.bit" << 1000;
    QTest::newRow("one second") << "paint1.bit" << 1000;
    QTest::newRow("five seconds") << "paint5.bit" << 5000;
    QTest::newRow("beyond the timer's range") << "paint3000000.bit" << INT_MAX;
}

void TestBrenvikDrawing::refreshInterval()
{
    QFETCH(QString, file);
    QFETCH(int, interval);
    m_f.Open(file);
    auto* refresh = m_f.Window()->findChild<QTimer*>(QStringLiteral("refreshTimer"));
    QVERIFY(refresh->isActive());
    // A single-shot timer fires once, so further refreshes depend on its being started again.
    QVERIFY(refresh->isSingleShot());
    QCOMPARE(refresh->interval(), interval);
}

void TestBrenvikDrawing::noChassisPicture()
{
    m_f.Open(QStringLiteral("nopicture.bit"));
    SNMPcWindow* window = m_f.Window();
    QVERIFY(window->isVisible());
    QVERIFY(!window->findChild<QTimer*>(QStringLiteral("refreshTimer"))->isActive());
    // A refresh called by hand must not start the timer either while there is no picture to paint
    // on.
    window->slotRefresh();
    QVERIFY(!window->findChild<QTimer*>(QStringLiteral("refreshTimer"))->isActive());
}

void TestBrenvikDrawing::selectionFrame()
{
    m_f.Open(QStringLiteral("paint1.bit"));
    SNMPcWindow* window = m_f.Window();
    // The test calls the flash slot itself; a running timer would switch the frame in between and
    // upset the strict alternation checked below.
    window->findChild<QTimer*>(QStringLiteral("flashTimer"))->stop();
    window->slotSelectionFlash();
    QCOMPARE(Frame(window), nullptr);

    // The ports of the second slot are the ones whose elements follow their pictures.
    Read(1);
    window->slotRefresh();
    // The point 121,21 lies inside the element at 120,20 only after the refresh, when the port has
    // taken the 6 x 5 of its picture; before that the element has no extent to hit.
    window->Document()->OnChassisPress(QPoint(121, 21), Qt::LeftButton);
    QVERIFY(window->Document()->SelectedElement());
    QCOMPARE(window->Document()->SelectedElement()->rect, QRect(120, 20, 6, 5));
    window->slotSelectionFlash();
    QGraphicsRectItem* frame = Frame(window);
    QVERIFY(frame);
    // The frame stands one pixel outside the element on each side: 120 - 1, 20 - 1, 6 + 2 and 5 +
    // 2.
    QCOMPARE(frame->rect(), QRectF(QRect(119, 19, 8, 7)));
    QCOMPARE(frame->pen(), QPen(Qt::black, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QCOMPARE(frame->brush().style(), Qt::NoBrush);
    QCOMPARE(frame->zValue(), 10.0);
    // Hidden and shown in turn.
    window->slotSelectionFlash();
    QCOMPARE(Frame(window), nullptr);
    window->slotSelectionFlash();
    QVERIFY(Frame(window));
    // A press outside every element clears the selection; the frame goes at the next flash.
    window->Document()->OnChassisPress(QPoint(90, 90), Qt::LeftButton);
    window->slotSelectionFlash();
    QCOMPARE(Frame(window), nullptr);
    // The second flash matters: had the selection stayed, the alternation would bring the frame
    // back at this point.
    window->slotSelectionFlash();
    QCOMPARE(Frame(window), nullptr);
}

QTEST_MAIN(TestBrenvikDrawing)
#include "tst_brenvikdrawing.moc"
