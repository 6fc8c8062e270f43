// The events log's pages under the English translation: nothing of them is left in
// Russian, and the current-events page still finds its unconfirmed rows.
#include "ChrondaHarness.h"
#include "ModalBoxAnswerer.h"
#include "RussianLeft.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <QtTest>

#include <functional>

using Opener = std::function<QStringList(ChrondaHarness*)>;
// Lets a function be a cell of the test table.
Q_DECLARE_METATYPE(Opener)

namespace {

// The texts that the log shows in its cells of its own: the confirmation column.
QStringList ConfirmationTexts(const QAbstractItemModel* model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

} // namespace

class TestChrondaEnglish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windows_data();
    void windows();
    void currentPageShowsUnconfirmedRows();
};

void TestChrondaEnglish::initTestCase()
{
    // QtTest runs this before the other tests, so the translation is in place when a harness
    // creates its pages.
    QVERIFY(RussianLeft::InstallEnglish());
}

void TestChrondaEnglish::windows_data()
{
    // Each function drives a fresh harness and returns the Russian texts it found; an empty list
    // passes.
    QTest::addColumn<Opener>("open");
    QTest::newRow("pages, confirmed and not") << Opener([](ChrondaHarness* log) {
        log->Log(ChrondaHarness::Type("linkDown", 2), 7);
        log->Log(ChrondaHarness::Type("linkUp", 1), 7);
        // Only one of the two rows gets confirmed, so both texts of the confirmation column are
        // there to be checked.
        log->View(1)->selectRow(1);
        log->tabs.setCurrentIndex(1);
        log->Action(1, QStringLiteral("confirmAction"))->trigger();
        log->tabs.show();
        QStringList found = RussianLeft::InWindow(&log->tabs);
        // The cells are read from the log's model directly, in addition to the search through the
        // window.
        found += RussianLeft::InTexts(QStringLiteral("confirmation column"), ConfirmationTexts(log->LogModel()));
        return found;
    });
    QTest::newRow("find device boxes") << Opener([](ChrondaHarness* log) {
        // Lives only as long as this function, whereas the harness lives on. The kernel's pointer
        // is therefore set back to null below.
        QWidget mainWindow;
        log->kernel.mainWindow = &mainWindow;
        log->Log(ChrondaHarness::Type("coldStart", 1), 0);
        ModalBoxAnswerer answerer;
        QAction* show = log->Action(0, QStringLiteral("showAction"));
        // Two answers for two triggers: the first comes with no row selected, the second with a
        // row whose UID 0 belongs to no device.
        answerer.AnswerBoxes(QMessageBox::Ok, 2);
        show->trigger();
        log->View(0)->selectRow(0);
        show->trigger();
        log->kernel.mainWindow = nullptr;
        QStringList texts;
        for (const ModalBoxAnswerer::Seen& box : answerer.SeenBoxes())
            texts << box.title << box.text;
        QStringList found = RussianLeft::InTexts(QStringLiteral("message box"), texts);
        // If no box appeared there would be no texts to search, and the case would pass without
        // having checked anything.
        if (answerer.SeenBoxes().size() != 2)
            found << QStringLiteral("%1 boxes shown instead of 2").arg(answerer.SeenBoxes().size());
        return found;
    });
}

void TestChrondaEnglish::windows()
{
    QFETCH(Opener, open);
    ChrondaHarness log;
    const QStringList russian = open(&log);
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));
}

// The page must pick its rows by their state and not by a Russian text: the cells say "No" here,
// yet both rows have to show.
void TestChrondaEnglish::currentPageShowsUnconfirmedRows()
{
    ChrondaHarness log;
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.Log(ChrondaHarness::Type("linkUp", 1), 8);
    QCOMPARE(ConfirmationTexts(log.LogModel()), (QStringList{"No", "No"}));
    QCOMPARE(log.View(0)->model()->rowCount(), 2);

    log.tabs.setCurrentIndex(0);
    log.View(0)->selectRow(0);
    log.Action(0, QStringLiteral("confirmAction"))->trigger();
    // The confirmed row leaves page 0 but stays in the history, so the two counts part: 1 and 2.
    QCOMPARE(log.View(0)->model()->rowCount(), 1);
    QCOMPARE(log.View(1)->model()->rowCount(), 2);
    // Counts the confirmed rows without asking which one it is, as row 0 of the view need not be
    // row 0 of the log.
    QCOMPARE(ConfirmationTexts(log.LogModel()).count(QStringLiteral("Yes")), 1);
}

QTEST_MAIN(TestChrondaEnglish)
#include "tst_chrondaenglish.moc"
