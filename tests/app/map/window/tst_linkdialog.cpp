/*
 * Runs the link dialog against a fake link held in memory and checks what it shows, what it writes
 * back and in which order. A test fills a FakeLink, Open builds and shows the dialog on it, the
 * test works the widgets and clicks OK or Cancel, and then the segment values or the log of setter
 * calls are compared. The kernel and the parent window are shared members that init prepares again
 * before each run. The dialog writes to the link on OK, so a link has to be declared before its
 * dialog and so outlive it.
 */
#include "CLinkDialog.h"
#include "FakeKernel.h"
#include "IEditableLink.h"
#include "KnobRecord.h"
#include "ModalBoxAnswerer.h"
#include "SegmentRecord.h"

#include <QColorDialog>
#include <QGraphicsLineItem>
#include <QGraphicsTextItem>
#include <QtTest>

namespace {

// A link of segments, some selected on the map, that records what the dialog
// writes and applies a pen as a link does: to all segments or to the selected.
class FakeLink : public IEditableLink
{
public:
    struct Segment
    {
        LinkParams params;
        bool selected = false;
    };

    explicit FakeLink(int segmentCount)
    {
        for (int i = 0; i < segmentCount; ++i)
            segments.append(Segment());
    }
    virtual ~FakeLink() = default;

    QString GetName() const override { return name; }
    int GetLabelSegmentIndex() const override { return labelSegment; }
    // The fake has no knobs. The list is still cleared, so entries left in it by the caller do not
    // pass for knobs of this link.
    void GetKnobRecords(QList<KnobRecord>* out) const override
    {
        if (out)
            out->clear();
    }
    // Gives one record per segment in list order, so a record's position equals the index that
    // GetLabelSegmentIndex returns. The selected flag is not copied into the record.
    void GetSegmentRecords(QList<SegmentRecord>* out) const override
    {
        if (!out)
            return;
        out->clear();
        for (const Segment& segment : segments) {
            SegmentRecord record;
            record.params = segment.params;
            out->append(record);
        }
    }
    void SetSelected(bool) override {}
    void UpdateLabelPosition() override {}
    void SelectLabelSegment() override {}
    void AddToScene(QGraphicsScene*) override {}
    void AddKnob() override {}
    void RemoveKnob() override {}
    // Reports success but removes nothing, so the segment count stays as constructed.
    bool RemoveSegment() override { return true; }
    // Unlike the list getters above, this one writes without a null check, so both pointers must
    // be valid.
    void GetEndUIDs(qint64* a, qint64* b) const override
    {
        *a = 1;
        *b = 2;
    }
    void SetName(const QString& value) override
    {
        calls.append(QStringLiteral("SetName"));
        name = value;
    }
    void SetLabelSegmentIndex(int index) override
    {
        calls.append(QStringLiteral("SetLabelSegmentIndex"));
        labelSegment = index;
    }
    void ApplyColor(const QColor& colour, bool all) override
    {
        calls.append(QStringLiteral("ApplyColor"));
        Apply(all, [&](LinkParams& p) { p.colour = colour; });
    }
    void ApplyWidth(int width, bool all) override
    {
        calls.append(QStringLiteral("ApplyWidth"));
        Apply(all, [&](LinkParams& p) { p.width = width; });
    }
    void ApplyStyle(int style, bool all) override
    {
        calls.append(QStringLiteral("ApplyStyle"));
        Apply(all, [&](LinkParams& p) { p.style = style; });
    }
    // Writes to the segment that labelSegment names at this moment, so SetLabelSegmentIndex has to
    // come first. If the label moves from segment 0 to 1 with position 0.4, the order decides
    // which of the two gets 0.4.
    void ApplyLabelPosition(float position) override
    {
        calls.append(QStringLiteral("ApplyLabelPosition"));
        segments[labelSegment].params.labelPosition = position;
    }

    QString name = QStringLiteral("uplink");
    // Has to be a valid index into segments, as ApplyLabelPosition uses it without a range check.
    int labelSegment = 0;
    QList<Segment> segments;
    // Names of the setters in call order. The getters and the empty overrides do not log, so an
    // empty list means that no setter was called.
    QStringList calls;

private:
    // Changes every segment if all is set, otherwise the selected ones. With all false and nothing
    // selected no segment changes, although the caller has already logged its name.
    template <typename Change>
    void Apply(bool all, Change change)
    {
        for (Segment& segment : segments) {
            if (all || segment.selected)
                change(segment.params);
        }
    }
};

} // namespace

class TestLinkDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void fills();
    void sliderClamp_data();
    void sliderClamp();
    void segmentIndex_data();
    void segmentIndex();
    void widthTable_data();
    void widthTable();
    void styleTable_data();
    void styleTable();
    void appliesToSelectedOnly();
    void appliesToAll();
    void okOrder();
    void colourChooser();
    void preview();
    void roleDecides_data();
    void roleDecides();
    void cancelKeepsLink();

private:
    std::unique_ptr<CLinkDialog> Open(FakeLink* link);

    // One kernel serves all tests, so a role set by one test would carry over if init did not set
    // it again.
    FakeKernel m_kernel;
    std::unique_ptr<QWidget> m_window;
};

// Qt Test calls this before each test function and again before each data row. Role 3 is the
// lowest role tested in roleDecides that enables OK. With a lower one click() would do nothing on
// the disabled button, and the tests that expect written values would fail.
void TestLinkDialog::init()
{
    m_kernel.userRole = 3;
    m_window = std::make_unique<QWidget>();
}

void TestLinkDialog::cleanup()
{
    m_window.reset();
}

// Uses show() and not exec(), so control comes back at once and the test can drive the widgets.
// The dialog has m_window as parent but belongs to the returned pointer. It must be destroyed
// before cleanup resets the window, or it would be deleted twice; a local variable in the test
// sees to that.
std::unique_ptr<CLinkDialog> TestLinkDialog::Open(FakeLink* link)
{
    auto dialog = std::make_unique<CLinkDialog>(m_window.get(), link, &m_kernel);
    dialog->show();
    return dialog;
}

void TestLinkDialog::form()
{
    FakeLink link(1);
    auto dialog = Open(&link);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Параметры связи"));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->graphicsView->minimumSize(), QSize(200, 200));
    QCOMPARE(dialog->graphicsView->maximumSize(), QSize(200, 200));
    QCOMPARE(dialog->graphicsView->scene()->items().size(), 4);
    // The slider's own range is the full 0 to 100. The narrower limit of 30 to 70 that sliderClamp
    // checks is therefore not visible here.
    QCOMPARE(dialog->linkPosSlider->minimum(), 0);
    QCOMPARE(dialog->linkPosSlider->maximum(), 100);
    QVERIFY(dialog->OKBtn->isDefault());
    QVERIFY(!dialog->applyToAllSegmentsCheck->isChecked());
}

void TestLinkDialog::fills()
{
    FakeLink link(3);
    link.labelSegment = 1;
    // Only the label segment gets values that differ from the defaults, so a dialog that read
    // segment 0 would fail the checks below.
    link.segments[1].params = {QColor(Qt::red), 4, int(Qt::DotLine), 0.6f};
    auto dialog = Open(&link);
    QCOMPARE(dialog->linkNameEdit->text(), QStringLiteral("uplink"));
    QCOMPARE(dialog->linkPosSlider->value(), 60);
    QCOMPARE(dialog->textPositionSpinBox->value(), 1);
    // The highest index is the segment count less one, here 3 - 1 = 2.
    QCOMPARE(dialog->textPositionSpinBox->maximum(), 2);
    QVERIFY(dialog->textPositionSpinBox->isEnabled());
    QCOMPARE(dialog->linkWidthCombo->currentText(), QStringLiteral("4"));
    QCOMPARE(dialog->linkStyleCombo->currentText(), QStringLiteral("Точки"));
    // Setting the widgets to their first values must not write back to the link.
    QVERIFY(link.calls.isEmpty());
}

// Positions are stored as fractions and shown as percent. A stored 0.1 would be 10, is raised to
// 30, and OK then writes 0.3 even though nobody touched the slider.
void TestLinkDialog::sliderClamp_data()
{
    QTest::addColumn<float>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<float>("written");
    QTest::newRow("below") << 0.1f << 30 << 0.3f;
    QTest::newRow("slider start") << 0.15f << 30 << 0.3f;
    QTest::newRow("lower edge") << 0.3f << 30 << 0.3f;
    // 0.45f lies slightly below 0.45, so cutting off the fraction of the exact product would show
    // 44. The row expects 45.
    QTest::newRow("inside") << 0.45f << 45 << 0.45f;
    QTest::newRow("upper edge") << 0.7f << 70 << 0.7f;
    QTest::newRow("above") << 0.95f << 70 << 0.7f;
}

void TestLinkDialog::sliderClamp()
{
    QFETCH(float, stored);
    QFETCH(int, shown);
    QFETCH(float, written);
    FakeLink link(1);
    link.segments[0].params.labelPosition = stored;
    auto dialog = Open(&link);
    QCOMPARE(dialog->linkPosSlider->value(), shown);
    dialog->OKBtn->click();
    // QCOMPARE compares floats with a small relative tolerance, so the way from percent back to a
    // fraction need not be exact to the last bit.
    QCOMPARE(link.segments[0].params.labelPosition, written);

    // The operator cannot move it out either.
    auto second = Open(&link);
    // Both 5 and 100 are legal in the slider's own range, so the values 30 and 70 come from a
    // correction made before setValue returns.
    second->linkPosSlider->setValue(5);
    QCOMPARE(second->linkPosSlider->value(), 30);
    second->linkPosSlider->setValue(100);
    QCOMPARE(second->linkPosSlider->value(), 70);
}

void TestLinkDialog::segmentIndex_data()
{
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("labelSegment");
    QTest::addColumn<bool>("enabled");
    // With a single segment the maximum is 0 and there is nothing to choose, so the box is
    // disabled. OK still writes index 0.
    QTest::newRow("one segment") << 1 << 0 << false;
    QTest::newRow("two segments") << 2 << 1 << true;
    // A QSpinBox starts with a maximum of 99. If the value were set before the maximum is raised
    // to 149, 120 would be cut to 99.
    QTest::newRow("index above 99") << 150 << 120 << true;
}

void TestLinkDialog::segmentIndex()
{
    QFETCH(int, segments);
    QFETCH(int, labelSegment);
    QFETCH(bool, enabled);
    FakeLink link(segments);
    link.labelSegment = labelSegment;
    auto dialog = Open(&link);
    QCOMPARE(dialog->textPositionSpinBox->value(), labelSegment);
    QCOMPARE(dialog->textPositionSpinBox->maximum(), segments - 1);
    QCOMPARE(dialog->textPositionSpinBox->isEnabled(), enabled);
    dialog->OKBtn->click();
    QCOMPARE(link.labelSegment, labelSegment);
}

void TestLinkDialog::widthTable_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("written");
    QTest::newRow("1") << 1 << "1" << 1;
    QTest::newRow("5") << 5 << "5" << 5;
    QTest::newRow("9") << 9 << "9" << 9;
    // Widths outside 1 to 9 have no entry. The dialog falls back to the first one, so OK replaces
    // 0 or 12 with 1.
    QTest::newRow("0") << 0 << "1" << 1;
    QTest::newRow("12") << 12 << "1" << 1;
}

void TestLinkDialog::widthTable()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(int, written);
    FakeLink link(1);
    link.segments[0].params.width = stored;
    auto dialog = Open(&link);
    QCOMPARE(dialog->linkWidthCombo->count(), 9);
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(dialog->linkWidthCombo->itemText(i), QString::number(i + 1));
        // Entry i stands for width i + 1 in both text and data, which is why other tests pick
        // index 8 to get width 9.
        QCOMPARE(dialog->linkWidthCombo->itemData(i).toInt(), i + 1);
    }
    QCOMPARE(dialog->linkWidthCombo->currentText(), shown);
    // The fake's segment is not selected. Without this check mark ApplyWidth would reach no
    // segment and the stored width would stay.
    dialog->applyToAllSegmentsCheck->setChecked(true);
    dialog->OKBtn->click();
    QCOMPARE(link.segments[0].params.width, written);
}

void TestLinkDialog::styleTable_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("written");
    QTest::newRow("solid") << int(Qt::SolidLine) << "Сплошная" << int(Qt::SolidLine);
    QTest::newRow("dash") << int(Qt::DashLine) << "Пунктир" << int(Qt::DashLine);
    QTest::newRow("dot") << int(Qt::DotLine) << "Точки" << int(Qt::DotLine);
    QTest::newRow("dash dot") << int(Qt::DashDotLine) << "Штрих-пунктир" << int(Qt::DashDotLine);
    // This style is not among the four entries, so it is shown as solid and also written back as
    // solid.
    QTest::newRow("dash dot dot") << int(Qt::DashDotDotLine) << "Сплошная" << int(Qt::SolidLine);
}

void TestLinkDialog::styleTable()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(int, written);
    FakeLink link(1);
    link.segments[0].params.style = stored;
    auto dialog = Open(&link);
    QCOMPARE(dialog->linkStyleCombo->count(), 4);
    QCOMPARE(dialog->linkStyleCombo->currentText(), shown);
    dialog->applyToAllSegmentsCheck->setChecked(true);
    dialog->OKBtn->click();
    QCOMPARE(link.segments[0].params.style, written);
}

void TestLinkDialog::appliesToSelectedOnly()
{
    FakeLink link(3);
    link.segments[1].selected = true;
    auto dialog = Open(&link);
    // findData turns a width into its entry's index, here 7 into 6, so the test does not lean on
    // the order of the entries.
    dialog->linkWidthCombo->setCurrentIndex(dialog->linkWidthCombo->findData(7));
    dialog->linkStyleCombo->setCurrentIndex(dialog->linkStyleCombo->findData(int(Qt::DashLine)));
    dialog->linkNameEdit->setText(QStringLiteral("backbone"));
    dialog->OKBtn->click();
    QCOMPARE(link.name, QStringLiteral("backbone"));
    QCOMPARE(link.segments[1].params.width, 7);
    QCOMPARE(link.segments[1].params.style, int(Qt::DashLine));
    // Width 2 and the solid line are what a default LinkParams holds, so these two segments were
    // left alone.
    for (int i : {0, 2}) {
        QCOMPARE(link.segments[i].params.width, 2);
        QCOMPARE(link.segments[i].params.style, int(Qt::SolidLine));
    }

    // Nothing selected: the name, label segment and position change, no pen.
    FakeLink unselected(2);
    auto second = Open(&unselected);
    second->linkWidthCombo->setCurrentIndex(8);
    // The label moves from segment 0 to 1 in the same OK that sets the position, so 0.4 must land
    // in segment 1.
    second->textPositionSpinBox->setValue(1);
    second->linkPosSlider->setValue(40);
    second->OKBtn->click();
    QCOMPARE(unselected.labelSegment, 1);
    QCOMPARE(unselected.segments[1].params.labelPosition, 0.4f);
    QCOMPARE(unselected.segments[0].params.width, 2);
    QCOMPARE(unselected.segments[1].params.width, 2);
}

void TestLinkDialog::appliesToAll()
{
    FakeLink link(3);
    // One segment is selected on purpose: width 3 in the other two then shows that the check mark
    // overrides the selection.
    link.segments[1].selected = true;
    auto dialog = Open(&link);
    dialog->linkWidthCombo->setCurrentIndex(dialog->linkWidthCombo->findData(3));
    dialog->applyToAllSegmentsCheck->setChecked(true);
    dialog->OKBtn->click();
    for (const FakeLink::Segment& segment : link.segments)
        QCOMPARE(segment.params.width, 3);
}

void TestLinkDialog::okOrder()
{
    FakeLink link(2);
    auto dialog = Open(&link);
    dialog->OKBtn->click();
    // The label segment comes before the position because the position is stored in whichever
    // segment carries the label. All six setters are called even though the test changed no
    // widget.
    QCOMPARE(link.calls, (QStringList{"SetName", "SetLabelSegmentIndex", "ApplyColor", "ApplyWidth", "ApplyStyle",
                                      "ApplyLabelPosition"}));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

void TestLinkDialog::colourChooser()
{
    FakeLink link(1);
    auto dialog = Open(&link);
    dialog->applyToAllSegmentsCheck->setChecked(true);
    ModalBoxAnswerer answerer;
    // The handler has to be set before the click, because the modal chooser holds the click up
    // until it is closed.
    answerer.HandleNextDialog([](QWidget* modal) {
        auto* chooser = qobject_cast<QColorDialog*>(modal);
        QVERIFY(chooser);
        QCOMPARE(chooser->currentColor(), QColor(Qt::black));
        chooser->setCurrentColor(QColor(0, 128, 255));
        chooser->accept();
    });
    dialog->linkColorBtn->click();
    // A cancelled chooser keeps the colour.
    answerer.HandleNextDialog([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    dialog->linkColorBtn->click();
    dialog->OKBtn->click();
    QCOMPARE(link.segments[0].params.colour, QColor(0, 128, 255));
}

void TestLinkDialog::preview()
{
    FakeLink link(1);
    link.segments[0].params = {QColor(Qt::green), 3, int(Qt::DashLine), 0.5f};
    auto dialog = Open(&link);
    QGraphicsLineItem* line = nullptr;
    QGraphicsTextItem* text = nullptr;
    for (QGraphicsItem* item : dialog->graphicsView->scene()->items()) {
        // qgraphicsitem_cast gives null for an item of another type, so the loop picks the line
        // and the text out of the scene's four items whatever their order.
        if (auto* l = qgraphicsitem_cast<QGraphicsLineItem*>(item))
            line = l;
        if (auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(item))
            text = t;
    }
    QVERIFY(line && text);
    QCOMPARE(line->line(), QLineF(50, 30, 50, 100));
    QCOMPARE(line->pen().color(), QColor(Qt::green));
    QCOMPARE(line->pen().width(), 3);
    QCOMPARE(line->pen().style(), Qt::DashLine);
    QCOMPARE(line->pen().capStyle(), Qt::RoundCap);
    QCOMPARE(text->toPlainText(), QStringLiteral("uplink"));
    // The label's centre sits on the line at its percentage, y = 30 + 70 * position. Position 0.5
    // gives 65, and the 70 set further down gives 79.
    QCOMPARE(text->mapToScene(text->boundingRect().center()), QPointF(50, 65));

    dialog->linkNameEdit->setText(QStringLiteral("x"));
    dialog->linkPosSlider->setValue(70);
    dialog->linkWidthCombo->setCurrentIndex(5);
    QCOMPARE(text->toPlainText(), QStringLiteral("x"));
    QCOMPARE(text->mapToScene(text->boundingRect().center()), QPointF(50, 79));
    QCOMPARE(line->pen().width(), 6);
    // By default the rect of a QGraphicsScene grows with its items but does not shrink, so this
    // match is not a given once the label has become shorter.
    QCOMPARE(dialog->graphicsView->scene()->sceneRect(), dialog->graphicsView->scene()->itemsBoundingRect());
}

// The limit lies between 2 and 3, so both sides of it have a row.
void TestLinkDialog::roleDecides_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nobody") << 0 << false;
    QTest::newRow("operator") << 2 << false;
    QTest::newRow("senior operator") << 3 << true;
    QTest::newRow("root") << 5 << true;
}

void TestLinkDialog::roleDecides()
{
    QFETCH(int, role);
    QFETCH(bool, enabled);
    // Replaces the role from init, and does so before Open because the button is read straight
    // after the dialog is built.
    m_kernel.userRole = role;
    FakeLink link(1);
    QCOMPARE(Open(&link)->OKBtn->isEnabled(), enabled);
}

void TestLinkDialog::cancelKeepsLink()
{
    FakeLink link(2);
    auto dialog = Open(&link);
    dialog->linkNameEdit->setText(QStringLiteral("changed"));
    // With this set, a pen written by mistake would reach both segments. The empty log below also
    // covers setters whose values the test does not compare.
    dialog->applyToAllSegmentsCheck->setChecked(true);
    dialog->linkWidthCombo->setCurrentIndex(8);
    dialog->buttonCancel->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(link.calls.isEmpty());
    QCOMPARE(link.name, QStringLiteral("uplink"));
}

QTEST_MAIN(TestLinkDialog)
#include "tst_linkdialog.moc"
