// The events log's pages: filtering, the context menu by role, finding the device and
// recolouring, through the loaded plug-in.
#include "ChrondaHarness.h"
#include "HostileText.h"
#include "ModalBoxAnswerer.h"
#include "ScreenShot.h"
#include "TestPaths.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Selects the proxy rows of the page's view that show the given log rows.
void SelectLogRows(ChrondaHarness& log, int page, const QList<int>& logRows)
{
    log.tabs.setCurrentIndex(page);
    QTableView* view = log.View(page);
    auto* proxy = view->model();
    view->selectionModel()->clear();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex shown = proxy->index(row, 0);
        // Column 4 is the event type's identifier here; the log row is found by it.
        const QString description = proxy->index(row, 4).data().toString();
        for (int logRow : logRows) {
            if (log.LogModel()->index(logRow, 4).data().toString() == description)
                view->selectionModel()->select(shown, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

// Whether every column but the description is as wide as the texts of the rows on screen and
// of the given rows need, up to a quarter of the view's width, and each of those rows as tall
// as its texts.
bool TextsFit(QTableView* view, QList<int> rows, QString* why)
{
    for (int row = std::max(0, view->rowAt(0)); row >= 0 && row < view->model()->rowCount(); ++row) {
        if (view->rowViewportPosition(row) >= view->viewport()->height())
            break;
        rows.append(row);
    }
    for (int row : std::as_const(rows)) {
        for (int column = 0; column < 5; ++column) {
            const QSize hint = view->sizeHintForIndex(view->model()->index(row, column));
            if (column < 4 && view->columnWidth(column) < std::min(hint.width(), view->viewport()->width() / 4)) {
                *why = QStringLiteral("column %1 is %2 wide, row %3 needs %4")
                           .arg(column)
                           .arg(view->columnWidth(column))
                           .arg(row)
                           .arg(hint.width());
                return false;
            }
            if (view->rowHeight(row) < hint.height()) {
                *why =
                    QStringLiteral("row %1 is %2 tall, needs %3").arg(row).arg(view->rowHeight(row)).arg(hint.height());
                return false;
            }
        }
    }
    return true;
}

// The log's current events page, shown in a window of that width; null when never shown.
QTableView* ShowCurrentPage(ChrondaHarness* log, int width)
{
    log->tabs.resize(width, 400);
    log->tabs.show();
    return QTest::qWaitForWindowExposed(&log->tabs) ? log->View(0) : nullptr;
}

int TotalWidth(QTableView* view)
{
    int total = 0;
    for (int column = 0; column < 5; ++column)
        total += view->columnWidth(column);
    return total;
}

} // namespace

class TestChrondaPages : public QObject
{
    Q_OBJECT

private slots:
    void pagesAndColumns();
    void currentPageHidesConfirmedRows();
    void rowConfirmedByItsOwnRulesLeavesCurrentPage();
    void columnsFitTextsAndFillTheWidth_data();
    void columnsFitTextsAndFillTheWidth();
    void longSourceKeepsDescriptionInView_data();
    void longSourceKeepsDescriptionInView();
    void contextMenuByRole_data();
    void contextMenuByRole();
    void findDevice();
    void recolourOnPriorityChange();
};

void TestChrondaPages::pagesAndColumns()
{
    QTabWidget other;
    ChrondaHarness log;
    QCOMPARE(log.tabs.count(), 2);
    QCOMPARE(log.tabs.tabText(0), QStringLiteral("Текущие события"));
    QCOMPARE(log.tabs.tabText(1), QStringLiteral("История событий"));

    QAbstractItemModel* model = log.LogModel();
    const QStringList headers{"Подтверждено", "Приоритет", "Дата и время", "Источник", "Описание"};
    QCOMPARE(model->columnCount(), 5);
    for (int column = 0; column < 5; ++column)
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), headers.at(column));
    QVERIFY(!model->headerData(0, Qt::Vertical).isValid());

    for (int page = 0; page < 2; ++page) {
        QTableView* view = log.View(page);
        QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(view->isSortingEnabled());
        QCOMPARE(view->columnWidth(4), 650);
        QStringList names;
        for (QAction* action : view->actions())
            names.append(action->objectName());
        QCOMPARE(names, (QStringList{"confirmAction", "showAction", "saveAction", "saveAndClearAction"}));
    }

    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    const QModelIndex cell = model->index(0, 2);
    QCOMPARE(model->flags(cell), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QVERIFY(!model->index(0, 4).data(Qt::EditRole).isValid());
}

void TestChrondaPages::currentPageHidesConfirmedRows()
{
    ChrondaHarness log;
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.Log(ChrondaHarness::Type("linkUp", 1), 8);
    log.Log(ChrondaHarness::Type("coldStart", 3), 0);
    QCOMPARE(log.View(0)->model()->rowCount(), 3);
    QCOMPARE(log.View(1)->model()->rowCount(), 3);

    // Confirmed from the history page: it leaves the current page and stays in the history.
    SelectLogRows(log, 1, {1});
    log.Action(1, QStringLiteral("confirmAction"))->trigger();
    QCOMPARE(log.ConfirmedFlags(), QStringLiteral("NYN"));
    QCOMPARE(log.CountCalls(), (QStringList{"+0:3", "+7:2", "+8:1", "-8:1"}));
    QCOMPARE(log.View(0)->model()->rowCount(), 2);
    QCOMPARE(log.View(1)->model()->rowCount(), 3);
    QVERIFY(!log.View(1)->selectionModel()->hasSelection());

    // Two rows confirmed from the current page.
    SelectLogRows(log, 0, {0, 2});
    log.Action(0, QStringLiteral("confirmAction"))->trigger();
    QCOMPARE(log.ConfirmedFlags(), QStringLiteral("YYY"));
    QCOMPARE(log.View(0)->model()->rowCount(), 0);
    QCOMPARE(log.View(1)->model()->rowCount(), 3);

    // Confirming again changes no counter.
    SelectLogRows(log, 1, {0});
    log.Action(1, QStringLiteral("confirmAction"))->trigger();
    QCOMPARE(log.items.CountUpdates().size(), 6);
}

void TestChrondaPages::rowConfirmedByItsOwnRulesLeavesCurrentPage()
{
    ChrondaHarness log;
    QSignalSpy inserted(log.View(0)->model(), &QAbstractItemModel::rowsInserted);
    log.Log(ChrondaHarness::Type("linkDown", 2, 3, {1, true, 0, true}), 7);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(log.View(0)->model()->rowCount(), 0);
    QCOMPARE(log.View(1)->model()->rowCount(), 1);
    QCOMPARE(log.View(1)->model()->index(0, 0).data().toString(), QStringLiteral("Да"));
}

void TestChrondaPages::columnsFitTextsAndFillTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide window") << 1600;
    QTest::newRow("common window") << 1280;
    QTest::newRow("narrow window") << 800;
}

void TestChrondaPages::columnsFitTextsAndFillTheWidth()
{
    QFETCH(int, width);
    ChrondaHarness log;
    QTableView* view = ShowCurrentPage(&log, width);
    QVERIFY(view);

    // Sources of growing length from a raiser thread; every fifth description has three lines,
    // and the one of row 150 is far wider than any window.
    constexpr int kRows = 300;
    EventTypeProperties type = ChrondaHarness::Type("linkDown", 2);
    type.messageTemplate = QStringLiteral("$1");
    for (quint64 uid = 1; uid <= kRows; ++uid)
        log.items.SetItem(uid, QStringLiteral("коммутатор %1").arg(QString(int(uid / 10), QLatin1Char('x'))));
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (quint64 uid = 1; uid <= kRows; ++uid) {
            QString text = uid % 5 == 0 ? QStringLiteral("порт %1\nвыключен\nпроверьте кабель").arg(uid)
                                        : QStringLiteral("порт %1 выключен").arg(uid);
            if (uid == kRows / 2 + 1)
                text = QStringLiteral("порт %1 выключен ").arg(uid).repeated(100);
            log.Log(type, uid, {QString(), text});
        }
    }));
    worker->start();
    QVERIFY(worker->wait(5000));
    QTRY_COMPARE(view->model()->rowCount(), kRows);

    // The newest row, far below the screen, has the longest source; it is measured too.
    QString why;
    QTRY_VERIFY2(TextsFit(view, {kRows - 1}, &why), qPrintable(why));
    QVERIFY(view->columnWidth(3) > 100);
    // The description fills the rest of the width, but is never narrower than 300 pixels.
    const int fill = std::max(300, view->viewport()->width() - TotalWidth(view) + view->columnWidth(4));
    QCOMPARE(view->columnWidth(4), fill);
    if (fill > 300)
        QCOMPARE(TotalWidth(view), view->viewport()->width());

    // Rows scrolled into view are fitted, the tall ones too. The rows may come in several turns:
    // the view lays out the last of them before it can scroll to the middle.
    QTRY_VERIFY(view->verticalScrollBar()->maximum() >= kRows / 2);
    view->scrollTo(view->model()->index(kRows / 2, 0), QAbstractItemView::PositionAtTop);
    QTRY_VERIFY2(TextsFit(view, {}, &why), qPrintable(why));
    // The fits are throttled: what the screen shows settles within a few of them.
    QTRY_COMPARE(view->rowAt(0), kRows / 2);
    // Row r shows the event of device r + 1.
    const int tallRow = kRows / 2 + (4 - kRows / 2 % 5 + 5) % 5;
    QTRY_VERIFY(view->rowHeight(tallRow) > view->rowHeight(tallRow + 1));
    // The wide description wraps within its column.
    QTRY_VERIFY2(view->rowHeight(kRows / 2) > 2 * view->rowHeight(kRows / 2 + 1),
                 qPrintable(QString::number(view->rowHeight(kRows / 2))));

    // The history page, hidden so far, is fitted once shown.
    log.tabs.setCurrentIndex(1);
    QTRY_VERIFY2(TextsFit(log.View(1), {kRows - 1}, &why), qPrintable(why));

    // A wider window: the description takes the new width.
    log.tabs.resize(width + 200, 400);
    QTRY_COMPARE(log.View(1)->columnWidth(4), std::max(300, log.View(1)->viewport()->width() - TotalWidth(log.View(1))
                                                                + log.View(1)->columnWidth(4)));
    if (log.View(1)->columnWidth(4) > 300)
        QCOMPARE(TotalWidth(log.View(1)), log.View(1)->viewport()->width());

    // Emptied, the log fits its new rows alone.
    const int wideSource = log.View(1)->columnWidth(3);
    log.settings.eventLogFileName = QDir(TestPaths::Scratch()).filePath(QStringLiteral("fit-%1.log").arg(width));
    log.Action(1, QStringLiteral("saveAndClearAction"))->trigger();
    log.Log(type, 1, {QString(), QStringLiteral("порт 1 выключен")});
    QTRY_VERIFY(log.View(1)->columnWidth(3) < wideSource);
    QVERIFY2(TextsFit(log.View(1), {}, &why), qPrintable(why));
}

void TestChrondaPages::longSourceKeepsDescriptionInView_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("common window") << 1280;
    QTest::newRow("small window") << 1024;
}

void TestChrondaPages::longSourceKeepsDescriptionInView()
{
    // A device name of 213 characters: its cell is cut to one line, the description stays
    // on screen beside it, and the tool tip gives the name whole, as text.
    QFETCH(int, width);
    ChrondaHarness log;
    QTableView* view = ShowCurrentPage(&log, width);
    QVERIFY(view);
    const QString name = (QStringLiteral("<b>коммутатор ") + QString(200, QLatin1Char('w'))).left(213);
    QCOMPARE(name.size(), 213);
    log.items.SetItem(1, name);
    log.items.SetItem(2, QStringLiteral("sw-2"));
    EventTypeProperties type = ChrondaHarness::Type("linkDown", 2);
    type.messageTemplate = QStringLiteral("$1");
    log.Log(type, 1, {QString(), QStringLiteral("порт 1 выключен")});
    log.Log(type, 2, {QString(), QStringLiteral("порт 2 выключен")});
    QTRY_COMPARE(view->model()->rowCount(), 2);
    // The source column starts 100 wide; the long name has been measured once it is wider.
    QTRY_VERIFY(view->columnWidth(3) > 150);
    ScreenShot::Take(&log.tabs, QStringLiteral("events-long-source-%1").arg(width));

    // Where the description starts with the view scrolled to its left edge.
    const int descriptionEnd = view->horizontalHeader()->sectionPosition(4) + 300;
    QVERIFY2(descriptionEnd <= view->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(descriptionEnd).arg(view->viewport()->width())));
    const int longRow = view->model()->index(0, 3).data().toString().contains(name) ? 0 : 1;
    const QString source = view->model()->index(longRow, 3).data().toString();
    QVERIFY2(source.contains(name), qPrintable(source));
    QCOMPARE(view->rowHeight(longRow), view->rowHeight(1 - longRow));
    QCOMPARE(HostileText::Shown(view->model()->index(longRow, 3).data(Qt::ToolTipRole).toString()), source);
}

void TestChrondaPages::contextMenuByRole_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("mayChange");
    QTest::newRow("nobody") << 0 << 0 << false;
    QTest::newRow("guest") << 1 << 1 << false;
    QTest::newRow("operator") << 2 << 0 << true;
    QTest::newRow("senior operator") << 3 << 1 << true;
    QTest::newRow("administrator") << 4 << 0 << true;
    QTest::newRow("root") << 5 << 1 << true;
}

void TestChrondaPages::contextMenuByRole()
{
    QFETCH(int, role);
    QFETCH(int, page);
    QFETCH(bool, mayChange);
    ChrondaHarness log;
    log.kernel.userRole = role;
    log.tabs.setCurrentIndex(page);
    log.tabs.show();

    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            shown.append(action->objectName() + (action->isEnabled() ? "+" : "-"));
        menu->close();
    });
    emit log.View(page)->customContextMenuRequested(QPoint(5, 5));

    const QString state = mayChange ? "+" : "-";
    QCOMPARE(shown,
             (QStringList{"confirmAction" + state, "showAction+", "saveAction" + state, "saveAndClearAction" + state}));
}

void TestChrondaPages::findDevice()
{
    ChrondaHarness log;
    QWidget mainWindow;
    log.kernel.mainWindow = &mainWindow;
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.Log(ChrondaHarness::Type("coldStart", 1), 0);
    ModalBoxAnswerer answerer;
    QAction* show = log.Action(0, QStringLiteral("showAction"));
    const QString title = QStringLiteral("Поиск устройства");
    const QString selectOne = QStringLiteral("Следует выделить одну строку лога.");
    const QString noDevice = QStringLiteral("Выбранной строке лога не соответствует ни одно устройство.");

    struct Case
    {
        QList<int> rows;
        QString warning;
    };
    const Case cases[] = {{{}, selectOne}, {{0, 1}, selectOne}, {{1}, noDevice}};
    for (const Case& each : cases) {
        SelectLogRows(log, 0, each.rows);
        answerer.Clear();
        answerer.AnswerBoxes(QMessageBox::Ok);
        show->trigger();
        QCOMPARE(answerer.SeenBoxes().size(), 1);
        QCOMPARE(answerer.SeenBoxes().first().title, title);
        QCOMPARE(answerer.SeenBoxes().first().text, each.warning);
    }
    QVERIFY(log.items.selected.isEmpty());

    // One row of a device selects it on the map, also from the history page.
    answerer.Clear();
    SelectLogRows(log, 1, {0});
    log.Action(1, QStringLiteral("showAction"))->trigger();
    QVERIFY(answerer.SeenBoxes().isEmpty());
    QCOMPARE(log.items.selected, QList<quint64>{7});
}

void TestChrondaPages::recolourOnPriorityChange()
{
    ChrondaHarness log;
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.Log(ChrondaHarness::Type("linkUp", 1), 7);
    QAbstractItemModel* model = log.LogModel();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    EventPriorityProperties red;
    red.logLineColour = Qt::red;
    log.kernel.SetPriorityProperties({{2, red}});

    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
    QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), 1);
    for (int column = 0; column < 5; ++column)
        QCOMPARE(model->index(0, column).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(model->index(1, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor());
}

QTEST_MAIN(TestChrondaPages)
#include "tst_chrondapages.moc"
