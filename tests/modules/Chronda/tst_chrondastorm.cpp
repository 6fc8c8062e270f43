// The events log under floods of events: events applied in turns of the GUI thread, in
// order and every one; confirmations whose work grows with the rows only; the rows' time of
// day across changes of daylight saving time and of the time zone.
#include "CChrondaModel.h"
#include "CLogProxyModel.h"
#include "CModule.h"
#include "ChrondaHarness.h"
#include "LogFile.h"
#include "LogRecord.h"
#include "PendingLogEvent.h"
#include "TestWorker.h"
#include "UiParams.h"

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <time.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kPollGood = QStringLiteral("zelvaneQuaxelEventPollGood");
const QString kPollBad = QStringLiteral("zelvaneQuaxelEventPollBad");

PendingLogEvent* Event(const QString& identifier, int priority, quint64 uid, const QString& description,
                       int loggingPolicy = 0, EventLoggingRules userRules = {}, QStringList toConfirm = {})
{
    return new PendingLogEvent{identifier, priority, loggingPolicy, userRules, toConfirm, description, uid, {}};
}

// A poll event as the event types have them: each confirms the other of its device.
PendingLogEvent* PollEvent(const QString& identifier, quint64 uid)
{
    const bool bad = identifier == kPollBad;
    return Event(identifier, bad ? 4 : 3, uid, identifier, 1, {}, {bad ? kPollGood : kPollBad});
}

// The map's event counters, taking the given time for each change.
class SlowItemsContainer final : public FakeItemsContainer
{
public:
    void UpdateItemEventCount(quint64 uid, int priority, bool active) override
    {
        if (onCountUpdate)
            onCountUpdate();
        QThread::msleep(countTakes);
        FakeItemsContainer::UpdateItemEventCount(uid, priority, active);
    }

    unsigned long countTakes = 0;
    // Called first by every counter update.
    std::function<void()> onCountUpdate;
};

// The events log module with its two pages over fake services, linked in.
struct LogUnderTest
{
    FakeKernel kernel;
    SlowItemsContainer items;
    LogEventTypes eventTypes;
    QTabWidget tabs;
    std::unique_ptr<CModule> module;

    LogUnderTest()
    {
        kernel.itemsContainer = &items;
        kernel.eventTypes = &eventTypes;
        module = std::make_unique<CModule>(&kernel);
        UiParams ui;
        ui.bottom = &tabs;
        module->CreatePages(&ui);
    }
    QAbstractItemModel* Page(int page) const { return tabs.widget(page)->findChild<QTableView*>()->model(); }
    CChrondaModel* Model() const
    {
        return qobject_cast<CChrondaModel*>(qobject_cast<QAbstractProxyModel*>(Page(1))->sourceModel());
    }
    // "description source Y|N" per row.
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < Model()->rowCount(); ++row)
            rows.append(Model()->index(row, 4).data().toString() + QLatin1Char(' ')
                        + Model()->index(row, 3).data().toString() + QLatin1Char(' ')
                        + QLatin1Char(Model()->index(row, 0).data().toString() == QStringLiteral("Да") ? 'Y' : 'N'));
        return rows;
    }
    QStringList CountCalls()
    {
        QStringList calls;
        for (const auto& update : items.CountUpdates())
            calls.append(QStringLiteral("%1%2:%3").arg(update.active ? '+' : '-').arg(update.uid).arg(update.priority));
        std::sort(calls.begin(), calls.end());
        return calls;
    }
};

// Sets the process's time zone for the lifetime of the object.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const QByteArray& zone)
        : m_earlier(qgetenv("TZ"))
        , m_hadOne(qEnvironmentVariableIsSet("TZ"))
    {
        Set(zone);
    }
    ~TimeZoneScope()
    {
        if (m_hadOne)
            Set(m_earlier);
        else
            qunsetenv("TZ");
        tzset();
    }
    static void Set(const QByteArray& zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    QByteArray m_earlier;
    bool m_hadOne;
};

qint64 UtcMs(const QString& isoTime)
{
    return QDateTime::fromString(isoTime, Qt::ISODateWithMs).toMSecsSinceEpoch();
}

} // namespace

class TestChrondaStorm : public QObject
{
    Q_OBJECT

private slots:
    void stormFromTwoThreadsInTurns();
    void sliceBoundariesInsideConfirmingEvents_data();
    void sliceBoundariesInsideConfirmingEvents();
    void turnEndsOnceItsBudgetIsSpent_data();
    void turnEndsOnceItsBudgetIsSpent();
    void eventOnGuiThreadWaitsBehindBacklog();
    void turnsKeepTheirBudgetWithAnnouncements_data();
    void turnsKeepTheirBudgetWithAnnouncements();
    void confirmingAllIsLinear_data();
    void confirmingAllIsLinear();
    void confirmingKeepsTheRestIndexed();
    void pagesSortAsTheirTextsDo();
    void timeOfDayAcrossChanges_data();
    void timeOfDayAcrossChanges();
};

void TestChrondaStorm::stormFromTwoThreadsInTurns()
{
    LogUnderTest log;
    log.tabs.show();
    log.items.SetItem(7, QStringLiteral("sw7"));
    // Turns of one event each: a boundary between any two events.
    log.Model()->SetSliceBudget(0ns);
    constexpr int kPerThread = 400;
    QSignalSpy inserted(log.Model(), &QAbstractItemModel::rowsInserted);
    // The GUI thread's other work: a timer that must get its turns between the log's.
    int ticks = 0;
    QList<int> ticksAtInsertion;
    QTimer other;
    connect(&other, &QTimer::timeout, [&] { ++ticks; });
    connect(log.Model(), &QAbstractItemModel::rowsInserted, [&] { ticksAtInsertion.append(ticks); });
    other.start(0);

    auto raise = [&](const QString& name) {
        for (int i = 0; i < kPerThread; ++i)
            log.module->PostLogEvent(Event(QStringLiteral("linkDown"), 2, 7, QStringLiteral("%1 %2").arg(name).arg(i)));
    };
    TestWorker first([&] { raise(QStringLiteral("a")); });
    TestWorker second([&] { raise(QStringLiteral("b")); });
    first.Start();
    second.Start();
    QVERIFY(first.Wait(20000));
    QVERIFY(second.Wait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(log.Model()->rowCount(), 2 * kPerThread, 30000);
    other.stop();

    // Every row once, each raiser's rows in the order raised, on both pages.
    int next[2] = {0, 0};
    for (int row = 0; row < 2 * kPerThread; ++row) {
        const QStringList parts = log.Model()->index(row, 4).data().toString().split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 2);
        const int raiser = parts.at(0) == QStringLiteral("a") ? 0 : 1;
        QCOMPARE(parts.at(1).toInt(), next[raiser]);
        ++next[raiser];
    }
    QCOMPARE(next[0], kPerThread);
    QCOMPARE(next[1], kPerThread);
    QCOMPARE(log.Page(0)->rowCount(), 2 * kPerThread);
    QCOMPARE(log.Page(1)->rowCount(), 2 * kPerThread);
    QCOMPARE(log.items.CountUpdates().size(), 2 * kPerThread);

    // Insertions follow each other without gaps, and the other timer ran between turns.
    QVERIFY(inserted.size() > 1);
    int expectedFirst = 0;
    for (const QList<QVariant>& each : std::as_const(inserted)) {
        QCOMPARE(each.at(1).toInt(), expectedFirst);
        expectedFirst = each.at(2).toInt() + 1;
    }
    int turnsWithTicksBetween = 0;
    for (qsizetype i = 1; i < ticksAtInsertion.size(); ++i)
        turnsWithTicksBetween += ticksAtInsertion.at(i) > ticksAtInsertion.at(i - 1);
    QVERIFY2(turnsWithTicksBetween >= ticksAtInsertion.size() / 2,
             qPrintable(QStringLiteral("%1 of %2 turns").arg(turnsWithTicksBetween).arg(ticksAtInsertion.size())));
}

void TestChrondaStorm::sliceBoundariesInsideConfirmingEvents_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<int>("currentRows");
    QTest::addColumn<int>("insertions");

    // Events as "identifier@uid", all raised before the GUI thread takes a turn; rows as
    // "identifier source confirmed"; the insertions when one turn applies them all: a row is
    // shown before an event of the turn confirms it.
    QTest::newRow("poll good confirms the poll bad before it")
        << QStringList{kPollBad + "@7", kPollGood + "@7", kPollBad + "@8"}
        << QStringList{kPollBad + " sw7 Y", kPollGood + " sw7 N", kPollBad + " sw8 N"}
        << QStringList{"+7:3", "+7:4", "+8:4", "-7:4"} << 2 << 2;
    QTest::newRow("add mode 2 sees the row of the event before")
        << QStringList{kPollBad + "@7", kPollBad + "@7", kPollBad + "@8"}
        << QStringList{kPollBad + " sw7 N", kPollBad + " sw8 N"} << QStringList{"+7:4", "+8:4"} << 2 << 1;
    QTest::newRow("add mode 2 after a confirmation")
        << QStringList{kPollBad + "@7", kPollGood + "@7", kPollBad + "@7"}
        << QStringList{kPollBad + " sw7 Y", kPollGood + " sw7 Y", kPollBad + " sw7 N"}
        << QStringList{"+7:3", "+7:4", "+7:4", "-7:3", "-7:4"} << 1 << 2;
    QTest::newRow("flapping device") << QStringList{kPollBad + "@7", kPollGood + "@7", kPollBad + "@7",
                                                    kPollGood + "@7", kPollBad + "@7"}
                                     << QStringList{kPollBad + " sw7 Y", kPollGood + " sw7 Y", kPollBad + " sw7 Y",
                                                    kPollGood + " sw7 Y", kPollBad + " sw7 N"}
                                     << QStringList{"+7:3", "+7:3", "+7:4", "+7:4", "+7:4",
                                                    "-7:3", "-7:3", "-7:4", "-7:4"}
                                     << 1 << 3;
    QTest::newRow("a row confirmed by its own rules passes through the current page")
        << QStringList{"selfConfirming@7", "linkDown@8"} << QStringList{"selfConfirming sw7 Y", "linkDown sw8 N"}
        << QStringList{"+7:2", "+8:2", "-7:2"} << 1 << 2;
}

void TestChrondaStorm::sliceBoundariesInsideConfirmingEvents()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, counts);
    QFETCH(int, currentRows);
    QFETCH(int, insertions);

    // One turn for all, then a boundary between every two events: the same log either way.
    for (const std::chrono::nanoseconds budget : {std::chrono::nanoseconds(1h), std::chrono::nanoseconds(0)}) {
        LogUnderTest log;
        log.items.SetItem(7, QStringLiteral("sw7"));
        log.items.SetItem(8, QStringLiteral("sw8"));
        log.Model()->SetSliceBudget(budget);
        QSignalSpy inserted(log.Model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy currentInserted(log.Page(0), &QAbstractItemModel::rowsInserted);
        TestWorker worker([&] {
            for (const QString& event : events) {
                const QString identifier = event.section(QLatin1Char('@'), 0, 0);
                const quint64 uid = event.section(QLatin1Char('@'), 1).toULongLong();
                if (identifier == kPollBad || identifier == kPollGood)
                    log.module->PostLogEvent(PollEvent(identifier, uid));
                else if (identifier == QStringLiteral("selfConfirming"))
                    log.module->PostLogEvent(Event(identifier, 2, uid, identifier, 3, {1, true, 0, true}));
                else
                    log.module->PostLogEvent(Event(identifier, 2, uid, identifier));
            }
        });
        worker.Start();
        QVERIFY(worker.Wait(5000));
        QTRY_COMPARE(log.CountCalls().size(), counts.size());
        QCOMPARE(log.Rows(), rows);
        QCOMPARE(log.CountCalls(), counts);
        QCOMPARE(log.Page(0)->rowCount(), currentRows);
        QCOMPARE(inserted.size(), budget > 0ns ? insertions : int(rows.size()));
        // Every row went through the current page.
        int passed = 0;
        for (const QList<QVariant>& each : std::as_const(currentInserted))
            passed += each.at(2).toInt() - each.at(1).toInt() + 1;
        QCOMPARE(passed, int(rows.size()));
    }
}

void TestChrondaStorm::turnEndsOnceItsBudgetIsSpent_data()
{
    QTest::addColumn<qint64>("budgetMs");
    QTest::addColumn<int>("eventMs");
    QTest::addColumn<bool>("spentInTurns");
    // The budget the log runs with, and events that take longer each: no turn takes them all.
    QTest::newRow("15 ms, events of 20 ms") << qint64(15) << 20 << true;
    QTest::newRow("1 h, events of 20 ms") << qint64(3600 * 1000) << 20 << false;
}

// A turn applies events until its budget is spent, then lets the GUI thread go on.
void TestChrondaStorm::turnEndsOnceItsBudgetIsSpent()
{
    QFETCH(qint64, budgetMs);
    QFETCH(int, eventMs);
    QFETCH(bool, spentInTurns);
    constexpr int kEvents = 5;
    LogUnderTest log;
    log.items.SetItem(7, QStringLiteral("sw7"));
    log.items.countTakes = eventMs;
    log.Model()->SetSliceBudget(std::chrono::milliseconds(budgetMs));
    QSignalSpy inserted(log.Model(), &QAbstractItemModel::rowsInserted);
    // All raised before the GUI thread takes a turn.
    TestWorker worker([&] {
        for (int i = 0; i < kEvents; ++i)
            log.module->PostLogEvent(Event(QStringLiteral("linkDown"), 2, 7, QString::number(i)));
    });
    worker.Start();
    QVERIFY(worker.Wait(5000));
    QTRY_COMPARE(log.Model()->rowCount(), kEvents);
    if (spentInTurns)
        QVERIFY2(inserted.size() > 1, qPrintable(QStringLiteral("%1 turns").arg(inserted.size())));
    else
        QCOMPARE(inserted.size(), 1);
}

void TestChrondaStorm::eventOnGuiThreadWaitsBehindBacklog()
{
    LogUnderTest log;
    log.Model()->SetSliceBudget(0ns);
    TestWorker worker([&] {
        for (int i = 0; i < 3; ++i)
            log.module->PostLogEvent(Event(QStringLiteral("linkDown"), 2, 7, QStringLiteral("worker %1").arg(i)));
    });
    worker.Start();
    QVERIFY(worker.Wait(5000));
    // The worker's events reach the queue; the first turn takes one of them. One pass of the
    // event loop runs one turn at most.
    QDeadlineTimer deadline(10000);
    while (log.Model()->rowCount() == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents();
    QCOMPARE(log.Model()->rowCount(), 1);

    // Raised on the GUI thread behind a backlog: it keeps its place.
    log.module->PostLogEvent(Event(QStringLiteral("coldStart"), 1, 0, QStringLiteral("gui")));
    QCOMPARE(log.Model()->rowCount(), 1);
    QTRY_COMPARE(log.Model()->rowCount(), 4);
    QCOMPARE(log.Model()->index(3, 4).data().toString(), QStringLiteral("gui"));

    // Alone, it is applied at once.
    log.module->PostLogEvent(Event(QStringLiteral("coldStart"), 1, 0, QStringLiteral("alone")));
    QCOMPARE(log.Model()->rowCount(), 5);
    QCOMPARE(log.Model()->index(4, 4).data().toString(), QStringLiteral("alone"));
}

void TestChrondaStorm::turnsKeepTheirBudgetWithAnnouncements_data()
{
    // Costs on the test's clock, in microseconds: applying one event (counted as its device's
    // counter goes up), and announcing a turn's rows to the pages, per announcement and per row.
    QTest::addColumn<qint64>("applyUs");
    QTest::addColumn<qint64>("announceUs");
    QTest::addColumn<qint64>("perRowUs");

    QTest::newRow("rows cost the pages more than applying") << qint64(50) << qint64(1000) << qint64(100);
    QTest::newRow("each announcement costs much") << qint64(50) << qint64(8000) << qint64(1);
    QTest::newRow("announcements cost nothing") << qint64(50) << qint64(0) << qint64(0);
}

void TestChrondaStorm::turnsKeepTheirBudgetWithAnnouncements()
{
    QFETCH(qint64, applyUs);
    QFETCH(qint64, announceUs);
    QFETCH(qint64, perRowUs);
    constexpr int kEvents = 3000;
    constexpr qint64 kBudgetUs = 15000;
    // A turn may overrun its budget by what an estimate of the views' work can miss.
    constexpr qint64 kTurnLimitUs = 20000;

    // The log's clock moves only by the costs above; a turn is what it moved between two
    // announcements, seen from the model's signals.
    qint64 nowUs = 0;
    LogUnderTest log;
    log.Model()->SetTurnClock([&nowUs] { return nowUs * 1000; });
    log.Model()->SetSliceBudget(std::chrono::microseconds(kBudgetUs));
    log.items.onCountUpdate = [&] { nowUs += applyUs; };
    QList<qint64> turns;
    qint64 lastEndUs = 0;
    connect(log.Model(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        nowUs += announceUs + perRowUs * (last - first + 1);
        turns.append(nowUs - lastEndUs);
        lastEndUs = nowUs;
    });

    TestWorker worker([&] {
        for (int i = 0; i < kEvents; ++i)
            log.module->PostLogEvent(Event(QStringLiteral("linkDown"), 2, 7, QString::number(i)));
    });
    worker.Start();
    QVERIFY(worker.Wait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(log.Model()->rowCount(), kEvents, 30000);

    const qint64 longest = *std::max_element(turns.cbegin(), turns.cend());
    QVERIFY2(longest <= kTurnLimitUs, qPrintable(QStringLiteral("a turn of %1 us").arg(longest)));
    // The turns use their budget: no more than twice as many as the fewest that keep to it.
    const qint64 perTurn = (kBudgetUs - announceUs) / (applyUs + perRowUs);
    const qint64 fewest = (kEvents + perTurn - 1) / perTurn;
    QVERIFY2(turns.size() <= 2 * fewest + 2,
             qPrintable(QStringLiteral("%1 turns where %2 would do").arg(turns.size()).arg(fewest)));
}

void TestChrondaStorm::confirmingAllIsLinear_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the operator's selection") << "rows";
    QTest::newRow("the device's poll rows") << "device";
    QTest::newRow("rules that confirm every row") << "rules";
}

void TestChrondaStorm::confirmingAllIsLinear()
{
    QFETCH(QString, how);
    // The index's steps and the change notices the pages' proxies get to confirm every row
    // of one device, for two sizes of the log.
    quint64 notices = 0;
    auto steps = [&](int rows) -> quint64 {
        notices = 0;
        LogUnderTest log;
        CChrondaModel* model = log.Model();
        model->SetSliceBudget(1h);
        TestWorker worker([&] {
            for (int i = 0; i < rows; ++i)
                log.module->PostLogEvent(
                    Event(kPollGood, 3, 7, QStringLiteral("good %1").arg(i), 3, {1, false, 0, true}));
        });
        worker.Start();
        if (!worker.Wait(30000) || !QTest::qWaitFor([&] { return model->rowCount() == rows; }, 30000))
            return 0;
        const quint64 before = model->IndexSteps();
        const QMetaObject::Connection counting =
            connect(model, &QAbstractItemModel::dataChanged, [&notices] { ++notices; });
        if (how == QStringLiteral("rows")) {
            QModelIndexList all;
            for (int row = 0; row < rows; ++row)
                all.append(model->index(row, 0));
            model->ConfirmRows(all);
        } else if (how == QStringLiteral("device")) {
            model->ConfirmAllOfApparat(7, true);
        } else {
            log.module->PostLogEvent(Event(QStringLiteral("coldStart"), 1, 0, QString(), 3, {0, true, 1, false}));
        }
        disconnect(counting);
        if (log.Page(0)->rowCount() != 0)
            return 0;
        return model->IndexSteps() - before;
    };
    const quint64 small = steps(1000);
    const quint64 smallNotices = notices;
    const quint64 large = steps(10000);
    // The rows of one device follow each other: a notice or two for them all, however many.
    for (const quint64 each : {smallNotices, notices})
        QVERIFY2(
            each >= 1 && each <= 2,
            qPrintable(QStringLiteral("%1 and %2 notices for 1000 and 10000 rows").arg(smallNotices).arg(notices)));
    QVERIFY(small > 0);
    QVERIFY(large > 0);
    // Ten times the rows, ten times the steps, give or take a few fixed ones.
    QVERIFY2(large <= 10 * small + 20,
             qPrintable(QStringLiteral("%1 steps for 1000 rows, %2 for 10000").arg(small).arg(large)));
}

void TestChrondaStorm::confirmingKeepsTheRestIndexed()
{
    LogUnderTest log;
    log.items.SetItem(7, QStringLiteral("sw7"));
    for (int i = 0; i < 6; ++i)
        log.module->PostLogEvent(Event(QStringLiteral("linkDown"), 2, 7, QString::number(i)));
    // Rows out of the middle, the first and the last: the rest stay unconfirmed and found.
    log.Model()->ConfirmRows({log.Model()->index(2, 0), log.Model()->index(0, 0), log.Model()->index(5, 3)});
    QCOMPARE(log.Rows(), (QStringList{"0 sw7 Y", "1 sw7 N", "2 sw7 Y", "3 sw7 N", "4 sw7 N", "5 sw7 Y"}));
    QCOMPARE(log.Page(0)->rowCount(), 3);
    log.Model()->ConfirmAllOfApparat(7, false);
    QCOMPARE(log.Rows(), (QStringList{"0 sw7 Y", "1 sw7 Y", "2 sw7 Y", "3 sw7 Y", "4 sw7 Y", "5 sw7 Y"}));
    QCOMPARE(log.Page(0)->rowCount(), 0);
    // Add mode 2 finds nothing unconfirmed left.
    log.module->PostLogEvent(Event(QStringLiteral("linkDown"), 2, 7, QStringLiteral("6"), 3, {2, false, 0, true}));
    QCOMPARE(log.Page(0)->rowCount(), 1);
}

void TestChrondaStorm::pagesSortAsTheirTextsDo()
{
    LogUnderTest log;
    log.items.SetItem(7, QStringLiteral("sw7"));
    log.items.SetItem(8, QStringLiteral("Core"));
    log.items.SetItem(9, QStringLiteral("access"));
    const QStringList descriptions{"b", "a", "C", "a", "B", "c;2", "", "A"};
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        log.module->PostLogEvent(Event(QStringLiteral("linkDown"), int(i % 3), quint64(7 + i % 3), descriptions.at(i)));
    log.Model()->ConfirmRows({log.Model()->index(1, 0), log.Model()->index(4, 0), log.Model()->index(6, 0)});

    // The page's proxy orders the rows as the general one does by the same texts.
    CLogProxyModel fast(log.Model());
    QSortFilterProxyModel general;
    general.setSourceModel(log.Model());
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        fast.setSortCaseSensitivity(sensitivity);
        general.setSortCaseSensitivity(sensitivity);
        for (int column = 0; column < 5; ++column) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                fast.sort(column, order);
                general.sort(column, order);
                for (int row = 0; row < general.rowCount(); ++row)
                    QCOMPARE(fast.mapToSource(fast.index(row, 0)).row(),
                             general.mapToSource(general.index(row, 0)).row());
            }
        }
    }
}

void TestChrondaStorm::timeOfDayAcrossChanges_data()
{
    QTest::addColumn<QByteArray>("zoneBefore");
    QTest::addColumn<QByteArray>("zoneAfter");
    QTest::addColumn<QString>("utcBefore");
    QTest::addColumn<QString>("utcAfter");
    QTest::addColumn<QString>("timeBefore");
    QTest::addColumn<QString>("timeAfter");

    const QByteArray europe = "CET-1CEST,M3.5.0,M10.5.0/3";
    const QByteArray australia = "AEST-10AEDT,M10.1.0,M4.1.0/3";
    QTest::newRow("summer time begins") << europe << europe << "2024-03-31T00:59:59.900Z"
                                        << "2024-03-31T01:00:00.100Z"
                                        << "01:59:59"
                                        << "03:00:00";
    QTest::newRow("summer time ends") << europe << europe << "2024-10-27T00:59:59.000Z"
                                      << "2024-10-27T01:00:00.000Z"
                                      << "02:59:59"
                                      << "02:00:00";
    QTest::newRow("southern summer time ends, the date stays") << australia << australia << "2024-04-06T15:59:59.500Z"
                                                               << "2024-04-06T16:00:00.500Z"
                                                               << "02:59:59"
                                                               << "02:00:00";
    QTest::newRow("the time zone changes") << QByteArray("UTC0") << QByteArray("JST-9") << "2024-06-01T12:00:00.000Z"
                                           << "2024-06-01T12:00:01.000Z"
                                           << "12:00:00"
                                           << "21:00:01";
}

void TestChrondaStorm::timeOfDayAcrossChanges()
{
    QFETCH(QByteArray, zoneBefore);
    QFETCH(QByteArray, zoneAfter);
    QFETCH(QString, utcBefore);
    QFETCH(QString, utcAfter);
    QFETCH(QString, timeBefore);
    QFETCH(QString, timeAfter);

    TimeZoneScope zone(zoneBefore);
    qint64 now = UtcMs(utcBefore);
    FakeKernel kernel;
    LogEventTypes eventTypes;
    kernel.eventTypes = &eventTypes;
    CChrondaModel model(&kernel, nullptr, [&now] { return now; });
    // Rows of the second before the change, on both sides of it.
    for (int i = 0; i < 3; ++i) {
        model.LogEventSlot(Event(QStringLiteral("linkDown"), 2, 0, QStringLiteral("before")));
        model.ApplyIfNoBacklog();
    }
    TimeZoneScope::Set(zoneAfter);
    now = UtcMs(utcAfter);
    model.LogEventSlot(Event(QStringLiteral("linkDown"), 2, 0, QStringLiteral("after")));
    model.ApplyIfNoBacklog();
    QCOMPARE(model.rowCount(), 4);

    // The date and time that the system's own conversion gives.
    auto expected = [](const QString& utc, const QString& time) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(UtcMs(utc), Qt::LocalTime);
        return LogDateText(local.date()) + QLatin1Char(' ') + time;
    };
    TimeZoneScope::Set(zoneBefore);
    const QString before = expected(utcBefore, timeBefore);
    TimeZoneScope::Set(zoneAfter);
    const QString after = expected(utcAfter, timeAfter);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model.index(row, 2).data().toString(), before);
    QCOMPARE(model.index(3, 2).data().toString(), after);
    QVERIFY(QDateTime::fromMSecsSinceEpoch(UtcMs(utcAfter), Qt::LocalTime).time().toString(QStringLiteral("hh:mm:ss"))
            == timeAfter);
}

QTEST_MAIN(TestChrondaStorm)
#include "tst_chrondastorm.moc"
