/*
 * Holds a label with plain text against one whose text document has been made, and demands the
 * same text, geometry and pixels from both. TextItem is the turning point: it makes the document
 * out of the text held so far, and SetText writes into that document from then on. HasDocument
 * tells the two states apart, so the order of the checks matters: asking for the text item too
 * early would leave nothing to compare. The last two tests follow the same change on the labels of
 * a map, where a mouse press or GetLabelItem brings it about.
 */
#include "CItem.h"
#include "CLink.h"
#include "ItemParams.h"
#include "MyGraphicsTextItem.h"
#include "TestMapHost.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// Labels of map items and links: until something asks for the text item, a
// label holds its plain text without a text document, and it must look, measure
// and answer exactly as the text item showing that text would.
class TestMapLabel : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsTheTextItem_data();
    void drawsAsTheTextItem();
    void handedOutKeepsTextFontAndColour();
    void richText();
    void editing();
    void mapLabelsStayPlainUntilAsked();
};

namespace {

// The label alone on a scene, drawn at zoom around its centre.
QImage Draw(MyGraphicsTextItem* label, double zoom)
{
    QGraphicsScene scene;
    scene.addItem(label);
    const QRectF source = label->sceneBoundingRect();
    // The two extra pixels and the offset of 1 below leave a grey edge round the label and room
    // for rounding. A label of 50 by 20 at zoom 2.5 gives an image of 127 by 52.
    QImage image((source.size() * zoom).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill two equal drawings could compare as
    // different.
    image.fill(Qt::gray);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(1, 1), source.size() * zoom), source);
    painter.end();
    // A scene deletes the items it still holds when it is destroyed, and this label belongs to the
    // caller, so it has to be taken out first.
    scene.removeItem(label);
    return image;
}

} // namespace

// text is what the label is given, shown is what it must report, and zoom scales the drawing. The
// two texts differ only where a text document itself converts characters, and the plain label has
// to make the same conversions.
void TestMapLabel::drawsAsTheTextItem_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("zoom");
    QTest::newRow("name") << QStringLiteral("Dev") << QStringLiteral("Dev") << 1.0;
    QTest::newRow("name and address") << QStringLiteral("Dev\n10.0.0.1") << QStringLiteral("Dev\n10.0.0.1") << 1.0;
    QTest::newRow("cyrillic, enlarged") << QStringLiteral("Коммутатор №7") << QStringLiteral("Коммутатор №7") << 2.5;
    QTest::newRow("reduced") << QStringLiteral("Dev\n10.0.0.1") << QStringLiteral("Dev\n10.0.0.1") << 0.5;
    // The pair \r\n counts as one line end and the paragraph separator U+2029 as another, so this
    // makes three lines and not four.
    QTest::newRow("line ends") << QStringLiteral("a\r\nb\u2029c") << QStringLiteral("a\nb\nc") << 1.0;
    QTest::newRow("carriage return alone") << QStringLiteral("a\rb") << QStringLiteral("a\nb") << 1.0;
    // Leading and trailing line ends count: this is four lines, of which only the second has text,
    // and the height has to include the empty ones.
    QTest::newRow("empty lines") << QStringLiteral("\na\n\n") << QStringLiteral("\na\n\n") << 1.0;
    QTest::newRow("line separator") << QStringLiteral("ab\u2028c") << QStringLiteral("ab\nc") << 1.0;
    // The non-breaking space is reported as an ordinary one, as toPlainText does for a text
    // document.
    QTest::newRow("non-breaking space") << QStringLiteral("a\u00a0b") << QStringLiteral("a b") << 1.0;
    QTest::newRow("tabs and trailing spaces") << QStringLiteral("a\tb\t c  ") << QStringLiteral("a\tb\t c  ") << 1.0;
    QTest::newRow("combining accent") << QStringLiteral("Cafe\u0301") << QStringLiteral("Cafe\u0301") << 2.0;
    QTest::newRow("chinese") << QStringLiteral("交换机 7") << QStringLiteral("交换机 7") << 1.0;
    QTest::newRow("right to left") << QStringLiteral("שרת 12") << QStringLiteral("שרת 12") << 1.0;
    QTest::newRow("mixed directions") << QStringLiteral("gw עליון\n10.0.0.1") << QStringLiteral("gw עליון\n10.0.0.1") << 1.0;
    // U+1D400 takes two UTF-16 units, which must be measured and drawn as one character.
    QTest::newRow("beyond the basic plane") << QStringLiteral("a\U0001D400b") << QStringLiteral("a\U0001D400b") << 1.0;
    QTest::newRow("long") << QStringLiteral("коммутатор-доступа-%1").arg(QString(40, u'x'))
                          << QStringLiteral("коммутатор-доступа-%1").arg(QString(40, u'x')) << 1.0;
    // Without text there is still a bounding rectangle to agree on, and drawing must cope with it.
    QTest::newRow("empty") << QString() << QString() << 1.0;
    // clang-format on
}

void TestMapLabel::drawsAsTheTextItem()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(double, zoom);
    // The cast on the null pointer picks the constructor that takes a CItem; these labels belong
    // to no item.
    MyGraphicsTextItem plain(static_cast<CItem*>(nullptr), nullptr);
    plain.SetText(text);
    MyGraphicsTextItem document(static_cast<CItem*>(nullptr), nullptr);
    // Here the document is made first and Qt itself sets the text, so the reference does not
    // depend on the label's own handling of plain text.
    document.TextItem()->setPlainText(text);
    QVERIFY(!plain.HasDocument());
    QVERIFY(document.HasDocument());

    QCOMPARE(plain.Text(), shown);
    QCOMPARE(document.Text(), shown);
    QCOMPARE(plain.boundingRect(), document.boundingRect());
    QCOMPARE(plain.shape(), document.shape());
    // A point in the middle and one beyond the upper left corner are tested. The answers are
    // compared with each other, so the text item decides what is right.
    const QPointF inside = document.boundingRect().center();
    QCOMPARE(plain.contains(inside), document.contains(inside));
    QCOMPARE(plain.contains(QPointF(-1, -1)), document.contains(QPointF(-1, -1)));
    QCOMPARE(Draw(&plain, zoom), Draw(&document, zoom));
    // Asked once more at the end, because reading, measuring, hit testing and drawing must not
    // make the document in passing.
    QVERIFY(!plain.HasDocument());
}

void TestMapLabel::handedOutKeepsTextFontAndColour()
{
    MyGraphicsTextItem label(static_cast<CItem*>(nullptr), nullptr);
    label.SetText(QStringLiteral("Dev\n10.0.0.1"));
    // Bounds and image have to be taken before TextItem is called, as the plain state is gone
    // afterwards.
    const QRectF bounds = label.boundingRect();
    const QImage before = Draw(&label, 1.0);

    QGraphicsTextItem* item = label.TextItem();
    QVERIFY(label.HasDocument());
    QCOMPARE(item->toPlainText(), QStringLiteral("Dev\n10.0.0.1"));
    // The item handed out must have the default font and the palette's text colour, or the label
    // would change its look the moment somebody asks for it.
    QCOMPARE(item->font(), QFont());
    QCOMPARE(item->defaultTextColor(), QPalette().color(QPalette::Text));
    QCOMPARE(label.boundingRect(), bounds);
    QCOMPARE(Draw(&label, 1.0), before);

    // From now on the document holds the text.
    label.SetText(QStringLiteral("Router"));
    // The item fetched earlier stays in use: the new text appears in it, and Text reads the same
    // words back.
    QCOMPARE(item->toPlainText(), QStringLiteral("Router"));
    QCOMPARE(label.Text(), QStringLiteral("Router"));
}

// Formatting can only be set through the text item. After that Text gives the words without the
// tags, while bounds and drawing follow the formatted document and not the "Dev" set before.
void TestMapLabel::richText()
{
    MyGraphicsTextItem label(static_cast<CItem*>(nullptr), nullptr);
    label.SetText(QStringLiteral("Dev"));
    label.TextItem()->setHtml(QStringLiteral("<b>Dev</b> <i>core</i>"));
    QCOMPARE(label.Text(), QStringLiteral("Dev core"));
    QVERIFY(label.document()->toHtml().contains(QStringLiteral("font-weight")));

    // The reference never had plain text, so equal bounds and pixels show that nothing of the
    // first text is left behind.
    MyGraphicsTextItem reference(static_cast<CItem*>(nullptr), nullptr);
    reference.TextItem()->setHtml(QStringLiteral("<b>Dev</b> <i>core</i>"));
    QCOMPARE(label.boundingRect(), reference.boundingRect());
    QCOMPARE(Draw(&label, 1.0), Draw(&reference, 1.0));
}

void TestMapLabel::editing()
{
    MapFixture map;
    CItem* item = map.Add(map.container->GetRootItem(), 1, QStringLiteral("Dev"));
    // Puts the map on the scene; the press below is sent to the scene, which can only pass it to
    // an item it holds.
    map.container->ShowCurrentContainer();
    QVERIFY(!item->GetLabel()->HasDocument());
    const QString shown = item->GetLabel()->Text();
    // The name is followed by a second line because the item has an address from its default
    // parameters.
    QVERIFY(shown.startsWith(QStringLiteral("Dev\n")));

    // A press on the label reaches it as a text item, with its document made first.
    QGraphicsScene* scene = item->GetPictureItem()->scene();
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    // The event is made by hand and goes straight to the scene, so the position is given in scene
    // coordinates and no view takes part.
    press.setScenePos(item->GetLabel()->sceneBoundingRect().center());
    QCoreApplication::sendEvent(scene, &press);
    QVERIFY(item->GetLabel()->HasDocument());
    QCOMPARE(item->GetLabelItem()->toPlainText(), shown);

    // Made editable through the interface, it takes typed text into its document.
    QGraphicsTextItem* label = item->GetLabelItem();
    // The order matters: a text item takes the keyboard focus only once interaction is allowed,
    // and the scene passes the key below to the item with the focus.
    label->setTextInteractionFlags(Qt::TextEditorInteraction);
    label->setFocus();
    // textCursor returns a copy, so moving it has no effect until it is set back. At the end of
    // the text the typed x is appended and not inserted.
    QTextCursor cursor = label->textCursor();
    cursor.movePosition(QTextCursor::End);
    label->setTextCursor(cursor);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(scene, &key);
    QCOMPARE(label->toPlainText(), shown + QStringLiteral("x"));

    // A new name replaces what was typed, as it did before.
    item->SetName(QStringLiteral("Core"));
    // replace works in place and shown is const, hence the copy. "Dev" becomes "Core", the address
    // line stays, and the typed x is gone.
    QCOMPARE(label->toPlainText(), QString(shown).replace(QStringLiteral("Dev"), QStringLiteral("Core")));
}

void TestMapLabel::mapLabelsStayPlainUntilAsked()
{
    MapFixture map;
    IItem* root = map.container->GetRootItem();
    CItem* net = map.Add(root, 0, QStringLiteral("N"));
    CItem* a = map.Add(net, 1, QStringLiteral("A"), QPointF(0, 0));
    CItem* b = map.Add(net, 1, QStringLiteral("B"), QPointF(300, 0));
    map.container->CreateLink(a, b, QString(), nullptr);
    // Creating, linking, showing and naming all happen before the first check, because none of
    // them may make a document.
    map.container->ShowContainer(net, false);
    QList<ILink*> links;
    a->GetLinks(&links);
    QCOMPARE(links.size(), 1);
    auto* link = static_cast<CLink*>(links.first());
    link->SetName(QStringLiteral("uplink"));

    QVERIFY(!a->GetLabel()->HasDocument());
    QVERIFY(!link->GetLabel()->HasDocument());
    // The address comes from the default parameters, so it is read from the item and not written
    // out here.
    const QString address = QLatin1Char('\n') + a->GetAddress().toString();
    QCOMPARE(a->GetLabel()->Text(), QStringLiteral("A") + address);
    QCOMPARE(link->GetLabel()->Text(), QStringLiteral("uplink"));
    a->SetName(QStringLiteral("A2"));
    // Renaming works on the plain text as well. GetLabelItem in the next line is the first call
    // here to ask for the text item, and HasDocument turns true only after it.
    QVERIFY(!a->GetLabel()->HasDocument());
    QCOMPARE(a->GetLabelItem()->toPlainText(), QStringLiteral("A2") + address);
    QVERIFY(a->GetLabel()->HasDocument());
}

QTEST_MAIN(TestMapLabel)
#include "tst_maplabel.moc"
