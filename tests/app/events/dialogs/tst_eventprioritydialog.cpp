/*
 * Drives the event priority dialog against a fake kernel and checks what the user sees and what
 * the kernel holds afterwards. Each test starts with seven known priorities, operates the dialog's
 * own widgets and then accepts or rejects it. The rule behind these tests is that edits gather
 * inside the dialog and reach the kernel in one step on OK. Colour choices go through a real modal
 * QColorDialog, which a handler registered beforehand answers.
 */
#include "CEventPriorityPropertiesDlg.h"
#include "CEventsModel.h"
#include "FakeKernel.h"
#include "ModalBoxAnswerer.h"

#include <QColorDialog>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>

namespace {

// Gives the seven priorities different colours and a shape of priority % 6, as there are six
// shapes. Priority 4 gets shape 4 with hues 160 and 170, and priority 6 wraps round to shape 0
// with hues 240 and 250. Tests call this again to get the expected values, so it must return the
// same map each time.
QMap<int, EventPriorityProperties> StartingPriorities()
{
    QMap<int, EventPriorityProperties> priorities;
    // The trip through rgb() matters: QColor equality also compares the colour model, so a colour
    // left in HSV form would differ from the same colour in RGB form.
    for (int priority = 0; priority < 7; ++priority)
        priorities.insert(priority, {priority % 6, QColor(QColor::fromHsv(priority * 40, 200, 200).rgb()),
                                     QColor(QColor::fromHsv(priority * 40 + 10, 255, 120).rgb())});
    return priorities;
}

// Reads the colour from the text itself, so it checks what the sample line shows and not what the
// dialog remembers.
QColor LogLineColour(const CEventPriorityPropertiesDlg& dialog)
{
    QTextCursor cursor(dialog.m_Edit_LogLine->document());
    // charFormat() describes the character before the cursor, so position 1 reads the format of
    // the first letter.
    cursor.setPosition(1);
    return cursor.charFormat().foreground().color();
}

// Returned as an image because QImage comparison looks at the pixels, which lets tests tell
// whether the drawn marker changed.
QImage Preview(const CEventPriorityPropertiesDlg& dialog)
{
    return dialog.m_Label_ItemPicture->pixmap().toImage();
}

// Compares the three properties the dialog can edit. The key lists must match first; otherwise
// value() would supply a default record for a missing priority and could hide the gap.
bool SameRecords(const QMap<int, EventPriorityProperties>& a, const QMap<int, EventPriorityProperties>& b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const EventPriorityProperties& other = b.value(it.key());
        if (it->markerShape != other.markerShape || it->itemColour != other.itemColour
            || it->logLineColour != other.logLineColour)
            return false;
    }
    return true;
}

} // namespace

class TestEventPriorityDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void construction();
    void switchingPrioritiesKeepsShapes();
    void shapeEditsCurrentPriority();
    void colours_data();
    void colours();
    void changesAccumulateUntilOk();
    void cancelLeavesKernelUntouched();
    void withoutEventTypesNothingIsEdited();

private:
    FakeKernel* m_kernel = nullptr;
    CEventsModel* m_model = nullptr;
};

// Runs before each test function and each data row, so edits accepted in one never reach the next.
// The model needs the kernel to be built, and the kernel is then pointed back at the model.
void TestEventPriorityDialog::init()
{
    m_kernel = new FakeKernel;
    m_model = new CEventsModel(m_kernel, nullptr);
    m_kernel->eventTypes = m_model;
    m_kernel->SetPriorityProperties(StartingPriorities());
}

// The model goes first because it was built with a pointer to the kernel. It is deleted through
// the fixture's own pointer, so a test may clear the kernel's eventTypes without leaking it.
void TestEventPriorityDialog::cleanup()
{
    delete m_model;
    delete m_kernel;
}

void TestEventPriorityDialog::construction()
{
    CEventPriorityPropertiesDlg dialog(m_kernel);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Свойства приоритетов событий"));
    QCOMPARE(dialog.size(), QSize(283, 250));
    QCOMPARE(dialog.m_Combo_Priority->count(), 7);
    for (int priority = 0; priority < 7; ++priority)
        QCOMPARE(dialog.m_Combo_Priority->itemText(priority), m_model->GetPriorityName(priority));
    // The order is part of the check: the row number in this list is the markerShape value that
    // gets stored.
    const QStringList shapes{QStringLiteral("Нет"),         QStringLiteral("Квадрат"),
                             QStringLiteral("Окружность"),  QStringLiteral("Ромб"),
                             QStringLiteral("Треугольник"), QStringLiteral("Перечеркнутый квадрат")};
    QCOMPARE(dialog.m_Combo_Shapes->count(), shapes.size());
    for (int row = 0; row < shapes.size(); ++row)
        QCOMPARE(dialog.m_Combo_Shapes->itemText(row), shapes.at(row));
    QCOMPARE(dialog.m_Combo_Priority->currentIndex(), 0);
    QCOMPARE(dialog.m_Combo_Shapes->currentIndex(), StartingPriorities().value(0).markerShape);
    QCOMPARE(LogLineColour(dialog), StartingPriorities().value(0).logLineColour);
    QCOMPARE(dialog.m_Edit_LogLine->toPlainText(), QStringLiteral("Образец строки"));
    // A selection would be painted over the sample and hide its colours.
    QVERIFY(!dialog.m_Edit_LogLine->textCursor().hasSelection());
    QVERIFY(!dialog.m_Label_ItemPicture->pixmap().isNull());
}

// Switching priority makes the dialog change the shape list itself. That change must not be taken
// for a user's edit, or the shape of one priority would be written into another.
void TestEventPriorityDialog::switchingPrioritiesKeepsShapes()
{
    QMap<int, EventPriorityProperties> start = StartingPriorities();
    // Shapes 5 and 0 are the two ends of the list and differ from the starting values 2 and 3, so
    // a mix-up between the two priorities shows.
    start[2].markerShape = 5;
    start[3].markerShape = 0;
    m_kernel->SetPriorityProperties(start);
    CEventPriorityPropertiesDlg dialog(m_kernel);
    dialog.m_Combo_Priority->setCurrentIndex(2);
    QCOMPARE(dialog.m_Combo_Shapes->currentIndex(), 5);
    QCOMPARE(LogLineColour(dialog), start.value(2).logLineColour);
    const QImage shapeFive = Preview(dialog);
    dialog.m_Combo_Priority->setCurrentIndex(3);
    QCOMPARE(dialog.m_Combo_Shapes->currentIndex(), 0);
    QCOMPARE(LogLineColour(dialog), start.value(3).logLineColour);
    QVERIFY(Preview(dialog) != shapeFive);
    // Going back shows that the visit to priority 3 left the working record of priority 2 alone.
    dialog.m_Combo_Priority->setCurrentIndex(2);
    QCOMPARE(dialog.m_Combo_Shapes->currentIndex(), 5);
    dialog.accept();
    for (int priority = 0; priority < 7; ++priority)
        QCOMPARE(m_kernel->GetPriorityProperties(priority).markerShape, start.value(priority).markerShape);
}

void TestEventPriorityDialog::shapeEditsCurrentPriority()
{
    CEventPriorityPropertiesDlg dialog(m_kernel);
    dialog.m_Combo_Priority->setCurrentIndex(4);
    const QImage before = Preview(dialog);
    // Priority 4 starts with shape 4, so row 1 is a real change and must redraw the picture at
    // once, before OK.
    dialog.m_Combo_Shapes->setCurrentIndex(1);
    QVERIFY(Preview(dialog) != before);
    dialog.accept();
    QMap<int, EventPriorityProperties> expected = StartingPriorities();
    expected[4].markerShape = 1;
    for (int priority = 0; priority < 7; ++priority)
        QCOMPARE(m_kernel->GetPriorityProperties(priority).markerShape, expected.value(priority).markerShape);
}

void TestEventPriorityDialog::colours_data()
{
    QTest::addColumn<bool>("logLine");
    QTest::addColumn<QString>("answer");
    QTest::newRow("item, cancelled") << false << QStringLiteral("cancel");
    QTest::newRow("item, same colour") << false << QStringLiteral("same");
    QTest::newRow("item, other colour") << false << QStringLiteral("other");
    QTest::newRow("log line, cancelled") << true << QStringLiteral("cancel");
    QTest::newRow("log line, same colour") << true << QStringLiteral("same");
    QTest::newRow("log line, other colour") << true << QStringLiteral("other");
}

// Runs one colour button through cancel, an unchanged choice and a new choice, and checks that
// nothing but the chosen colour of priority 5 can change.
void TestEventPriorityDialog::colours()
{
    QFETCH(bool, logLine);
    QFETCH(QString, answer);
    const int priority = 5;
    const EventPriorityProperties start = StartingPriorities().value(priority);
    const QColor initial = logLine ? start.logLineColour : start.itemColour;
    const QColor other(12, 34, 56);
    CEventPriorityPropertiesDlg dialog(m_kernel);
    dialog.m_Combo_Priority->setCurrentIndex(priority);
    const QImage pictureBefore = Preview(dialog);

    ModalBoxAnswerer answerer;
    QColor offered;
    // Registered before the click because the colour dialog is modal and click() returns after it
    // closes. A failed check inside the lambda leaves the lambda alone, but then no colour is
    // recorded and the comparison after the click fails too.
    answerer.HandleNextDialog([&](QWidget* widget) {
        auto* colourDialog = qobject_cast<QColorDialog*>(widget);
        QVERIFY(colourDialog);
        offered = colourDialog->currentColor();
        if (answer == QLatin1String("cancel")) {
            // Another colour is selected before rejecting, so code that reads the current colour
            // and ignores the result of the dialog is caught.
            colourDialog->setCurrentColor(other);
            colourDialog->reject();
            return;
        }
        colourDialog->setCurrentColor(answer == QLatin1String("same") ? initial : other);
        colourDialog->accept();
    });
    if (logLine)
        dialog.m_Button_LogLineColor->click();
    else
        dialog.m_Button_ItemColor->click();
    QCOMPARE(offered, initial);

    const bool changed = answer == QLatin1String("other");
    if (logLine) {
        QCOMPARE(LogLineColour(dialog), changed ? other : initial);
    } else {
        // The item colour is visible just in the drawn marker, so the picture has to differ
        // exactly when a new colour was accepted.
        QCOMPARE(Preview(dialog) != pictureBefore, changed);
    }
    dialog.accept();
    const EventPriorityProperties stored = m_kernel->GetPriorityProperties(priority);
    // The condition groups as (logLine && changed), so for an item colour row the log line colour
    // is expected to keep its starting value, and the reverse holds below.
    QCOMPARE(stored.logLineColour, logLine && changed ? other : start.logLineColour);
    QCOMPARE(stored.itemColour, !logLine && changed ? other : start.itemColour);
    QCOMPARE(stored.markerShape, start.markerShape);
}

// Edits two priorities in one session: priority 1 goes from shape 1 to 3 and priority 6 from 0 to
// 2. The kernel must see neither until OK and then announce both with a single signal.
void TestEventPriorityDialog::changesAccumulateUntilOk()
{
    QSignalSpy changedSignal(m_kernel, &IKernel::EventPrioritiesPropertiesChanged);
    CEventPriorityPropertiesDlg dialog(m_kernel);
    dialog.m_Combo_Priority->setCurrentIndex(1);
    dialog.m_Combo_Shapes->setCurrentIndex(3);
    dialog.m_Combo_Priority->setCurrentIndex(6);
    dialog.m_Combo_Shapes->setCurrentIndex(2);
    QCOMPARE(changedSignal.count(), 0);
    QCOMPARE(m_kernel->GetPriorityProperties(1).markerShape, StartingPriorities().value(1).markerShape);
    QTest::mouseClick(dialog.m_Button_OK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(changedSignal.count(), 1);
    QMap<int, EventPriorityProperties> expected = StartingPriorities();
    expected[1].markerShape = 3;
    expected[6].markerShape = 2;
    // Reads all seven records back, so an accidental change to a priority that was not edited also
    // fails the comparison.
    QMap<int, EventPriorityProperties> stored;
    for (int priority = 0; priority < 7; ++priority)
        stored.insert(priority, m_kernel->GetPriorityProperties(priority));
    QVERIFY(SameRecords(stored, expected));

    // OK without a change still hands all seven over.
    CEventPriorityPropertiesDlg again(m_kernel);
    again.accept();
    QCOMPARE(changedSignal.count(), 2);
}

void TestEventPriorityDialog::cancelLeavesKernelUntouched()
{
    QSignalSpy changedSignal(m_kernel, &IKernel::EventPrioritiesPropertiesChanged);
    CEventPriorityPropertiesDlg dialog(m_kernel);
    dialog.m_Combo_Priority->setCurrentIndex(3);
    dialog.m_Combo_Shapes->setCurrentIndex(4);
    dialog.pushButton_4->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(changedSignal.count(), 0);
    QCOMPARE(m_kernel->GetPriorityProperties(3).markerShape, StartingPriorities().value(3).markerShape);
}

// With no event types there are no priority names to list, so no priority is current. Shape and
// colour controls must then do nothing, and OK must leave the kernel's records as they were.
void TestEventPriorityDialog::withoutEventTypesNothingIsEdited()
{
    m_kernel->eventTypes = nullptr;
    CEventPriorityPropertiesDlg dialog(m_kernel);
    QCOMPARE(dialog.m_Combo_Priority->count(), 0);
    dialog.m_Combo_Shapes->setCurrentIndex(4);
    ModalBoxAnswerer answerer;
    bool opened = false;
    // Expected never to run. Should a colour dialog open after all, it is noted and closed, so the
    // test fails instead of hanging.
    answerer.HandleNextDialog([&](QWidget* widget) {
        opened = true;
        widget->close();
    });
    dialog.m_Button_ItemColor->click();
    QVERIFY(!opened);
    dialog.accept();
    for (int priority = 0; priority < 7; ++priority)
        QCOMPARE(m_kernel->GetPriorityProperties(priority).markerShape,
                 StartingPriorities().value(priority).markerShape);
}

QTEST_MAIN(TestEventPriorityDialog)
#include "tst_eventprioritydialog.moc"
