// The events log's rules, confirmations, hand-over between threads and log file, through
// the plug-in's entry points.
#include "ChrondaHarness.h"
#include "IModule.h"
#include "TestPaths.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <algorithm>

// Lets the rules be a cell of the test table.
Q_DECLARE_METATYPE(EventLoggingRules)

namespace {

// The two poll types that the poll-only confirmation recognises, as confirmAllOfDevice shows.
// Under policy 1 each one names the other as the type to confirm.
const QString kPollGood = QStringLiteral("zelvaneQuaxelEventPollGood");
const QString kPollBad = QStringLiteral("zelvaneQuaxelEventPollBad");

// The date and time columns' texts of a row, as the log file writes them.
QString LineStart(QAbstractItemModel* model, int row)
{
    // The cell shows date and time with a blank between them, and the file puts a semicolon there.
    // Only the last blank is replaced, so "D T" becomes "D;T".
    const QString shown = model->index(row, 2).data().toString();
    const qsizetype blank = shown.lastIndexOf(QLatin1Char(' '));
    return shown.left(blank) + QLatin1Char(';') + shown.mid(blank + 1);
}

// The rows that the model announced as changed, in order.
QList<int> AnnouncedRows(const QSignalSpy& changed)
{
    QList<int> rows;
    // Each signal carries the first and the last changed index, and the range is spread into
    // single rows: 0 to 1 and 3 to 3 give 0, 1, 3. A row announced twice is listed twice.
    for (const QList<QVariant>& each : changed) {
        for (int row = each.at(0).value<QModelIndex>().row(); row <= each.at(1).value<QModelIndex>().row(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a missing file from passing as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestChrondaLog : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void confirmAllOfDevice();
    void nothingBeforePagesOrAfterModule();
    void logEventFromWorkerThread();
    void nothingRecordedWhileClosing();
    void savesWriteEachRowOnce();
    void unwritableFileKeepsRows();
    void saveAndClearLowersCounters();
    void shutdownSavesOnlyWithAutoSave_data();
    void shutdownSavesOnlyWithAutoSave();
};

void TestChrondaLog::rules_data()
{
    // clang-format off
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("priority");
    QTest::addColumn<quint64>("uid");
    // Policies 0 to 2 have the fixed rules of LogEventTypes, and 3 takes the user rules of the
    // next column.
    QTest::addColumn<int>("policy");
    // In braces: the add mode (0 no row, 1 a row, 2 a row unless the source has an unconfirmed one
    // of this type), whether to confirm, which types (0 its own, 1 all, 2 the listed ones) and
    // whether only rows of the same source count.
    QTest::addColumn<EventLoggingRules>("userRules");
    QTest::addColumn<QStringList>("toConfirm");
    // One letter per row after the event, so six letters mean that a row was added and five that
    // none was.
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<QStringList>("counts");

    // The log before each case (rows 0..4): linkDown@7 p2, linkUp@7 p1, linkDown@8 p2,
    // linkDown@0 p2, PollBad@7 p4, all unconfirmed.
    const QStringList none;
    // The fixed rules {1, false, 0, true} add row 5 and confirm nothing.
    QTest::newRow("system policy adds") << "linkDown" << 2 << quint64(7) << 0
                                        << EventLoggingRules{} << none << "NNNNNN"
                                        << QStringList{"+7:2"};
    QTest::newRow("policy 2 as system") << "linkDown" << 2 << quint64(7) << 2
                                        << EventLoggingRules{} << none << "NNNNNN"
                                        << QStringList{"+7:2"};
    // Device 7 has no unconfirmed PollGood, so row 5 is added. The listed PollBad in row 4 is
    // confirmed, which lowers the counter of priority 4.
    QTest::newRow("poll good adds and confirms poll bad of its device")
        << kPollGood << 3 << quint64(7) << 1 << EventLoggingRules{} << QStringList{kPollBad}
        << "NNNNYN" << QStringList{"+7:3", "-7:4"};
    // Row 4 is an unconfirmed PollBad of device 7, so mode 2 adds nothing. The list names
    // PollGood, which is not in the log, so nothing is confirmed either.
    QTest::newRow("poll bad again adds nothing")
        << kPollBad << 4 << quint64(7) << 1 << EventLoggingRules{} << QStringList{kPollGood}
        << "NNNNN" << QStringList{};
    // Row 0 blocks the new row, but the confirming step runs all the same and takes row 0 itself.
    QTest::newRow("add mode 2 with an unconfirmed row still confirms")
        << "linkDown" << 2 << quint64(7) << 3 << EventLoggingRules{2, true, 0, true} << none
        << "YNNNN" << QStringList{"-7:2"};
    QTest::newRow("add mode 2 from another device adds")
        << "linkDown" << 2 << quint64(9) << 3 << EventLoggingRules{2, false, 0, true} << none
        << "NNNNNN" << QStringList{"+9:2"};
    // The row is added before the confirming starts, so rows 0 and 5 are both confirmed. The new
    // row's counter goes up and straight down again.
    QTest::newRow("own type from the same source confirms the new row")
        << "linkDown" << 2 << quint64(7) << 3 << EventLoggingRules{1, true, 0, true} << none
        << "YNNNNY" << QStringList{"+7:2", "-7:2", "-7:2"};
    // Nothing is added; the linkDown rows 0, 2 and 3 are confirmed whichever device they belong
    // to.
    QTest::newRow("own type from every source")
        << "linkDown" << 2 << quint64(7) << 3 << EventLoggingRules{0, true, 0, false} << none
        << "YNYYN" << QStringList{"-0:2", "-7:2", "-8:2"};
    // All five old rows and the new one are confirmed: one raised counter and six lowered ones.
    QTest::newRow("every type from every source")
        << "coldStart" << 5 << quint64(0) << 3 << EventLoggingRules{1, true, 1, false} << none
        << "YYYYYY"
        << QStringList{"+0:5", "-0:2", "-0:5", "-7:1", "-7:2", "-7:4", "-8:2"};
    // Rows 0, 1, 4 and the new row 5 belong to device 7; rows 2 and 3 belong to others and stay.
    QTest::newRow("every type from the same source")
        << "coldStart" << 5 << quint64(7) << 3 << EventLoggingRules{1, true, 1, true} << none
        << "YYNNYY" << QStringList{"+7:5", "-7:1", "-7:2", "-7:4", "-7:5"};
    // The list replaces the event's own type, so linkUp in row 1 stays unconfirmed. The unknown
    // name matches no row.
    QTest::newRow("listed types")
        << "linkUp" << 1 << quint64(8) << 3 << EventLoggingRules{0, true, 2, false}
        << QStringList{"linkDown", "unknownType"} << "YNYYN"
        << QStringList{"-0:2", "-7:2", "-8:2"};
    // An empty list means no types, not all types.
    QTest::newRow("listed types with an empty list confirm nothing")
        << "coldStart" << 5 << quint64(7) << 3 << EventLoggingRules{1, true, 2, false} << none
        << "NNNNNN" << QStringList{"+7:5"};
    // Row 3 was logged with UID 0 and no address, just like this event, so it counts as the same
    // source and blocks the new row.
    QTest::newRow("UID 0 is one source for add mode 2")
        << "linkDown" << 2 << quint64(0) << 3 << EventLoggingRules{2, false, 0, true} << none
        << "NNNNN" << QStringList{};
    // Only row 3 is confirmed; the linkDown rows of devices 7 and 8 have another source.
    QTest::newRow("UID 0 is one source for the same source")
        << "linkDown" << 2 << quint64(0) << 3 << EventLoggingRules{0, true, 0, true} << none
        << "NNNYN" << QStringList{"-0:2"};
    QTest::newRow("add mode 0 without confirming")
        << "linkDown" << 2 << quint64(7) << 3 << EventLoggingRules{0, false, 0, true} << none
        << "NNNNN" << QStringList{};
    // These user rules would add a row and confirm the whole log, so the untouched log shows that
    // policy 5 does not use them.
    QTest::newRow("unknown policy adds nothing")
        << "linkDown" << 2 << quint64(7) << 5 << EventLoggingRules{1, true, 1, false} << none
        << "NNNNN" << QStringList{};
    // clang-format on
}

void TestChrondaLog::rules()
{
    QFETCH(QString, identifier);
    QFETCH(int, priority);
    QFETCH(quint64, uid);
    QFETCH(int, policy);
    QFETCH(EventLoggingRules, userRules);
    QFETCH(QStringList, toConfirm);
    QFETCH(QString, confirmed);
    QFETCH(QStringList, counts);

    ChrondaHarness log;
    // The five starting rows use policy 0, which adds without confirming, so they do not affect
    // one another.
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.Log(ChrondaHarness::Type("linkUp", 1), 7);
    log.Log(ChrondaHarness::Type("linkDown", 2), 8);
    log.Log(ChrondaHarness::Type("linkDown", 2), 0);
    log.Log(ChrondaHarness::Type(kPollBad, 4), 7);
    QCOMPARE(log.ConfirmedFlags(), QStringLiteral("NNNNN"));
    QCOMPARE(log.CountCalls(), (QStringList{"+0:2", "+7:1", "+7:2", "+7:4", "+8:2"}));
    // The list of updates keeps growing, so its length here marks where those of the tested event
    // begin.
    const qsizetype before = log.items.CountUpdates().size();

    log.Log(ChrondaHarness::Type(identifier, priority, policy, userRules, toConfirm), uid);

    QCOMPARE(log.ConfirmedFlags(), confirmed);
    // Only the calls of the new event.
    QStringList all;
    const auto updates = log.items.CountUpdates().mid(before);
    for (const auto& update : updates)
        all.append(QStringLiteral("%1%2:%3")
                       .arg(update.active ? QLatin1Char('+') : QLatin1Char('-'))
                       .arg(update.uid)
                       .arg(update.priority));
    // The order in which rows are confirmed is not checked; both lists are in sorted order.
    std::sort(all.begin(), all.end());
    QCOMPARE(all, counts);
}

void TestChrondaLog::confirmAllOfDevice()
{
    ChrondaHarness log;
    log.Log(ChrondaHarness::Type(kPollBad, 4), 7);
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.Log(ChrondaHarness::Type(kPollGood, 3), 8);
    log.Log(ChrondaHarness::Type(kPollGood, 3), 7, {}, QHostAddress());
    QCOMPARE(log.ConfirmedFlags(), QStringLiteral("NNNN"));
    const qsizetype before = log.items.CountUpdates().size();
    // Attached after the four rows are logged, so that it sees only the changes made by
    // confirming.
    QSignalSpy changed(log.LogModel(), &QAbstractItemModel::dataChanged);

    // The poll-only form confirms the device's poll rows and lowers their counters.
    log.confirmAll(7, true);
    // Rows 0 and 3 are the poll events of device 7. Row 1 is its linkDown, and row 2 is a poll
    // event of device 8.
    QCOMPARE(log.ConfirmedFlags(), QStringLiteral("YNNY"));
    auto updates = log.items.CountUpdates().mid(before);
    QCOMPARE(updates.size(), 2);
    for (const auto& update : updates) {
        QCOMPARE(update.uid, quint64(7));
        QVERIFY(!update.active);
    }
    // Row 1 is announced too although it stays unconfirmed; row 2 of the other device is not.
    QCOMPARE(AnnouncedRows(changed), (QList<int>{0, 1, 3}));

    // The silent form confirms the rest of the device without a counter call.
    changed.clear();
    log.confirmAll(7, false);
    QCOMPARE(log.ConfirmedFlags(), QStringLiteral("YYNY"));
    // The two counter calls of the poll-only form are still the last ones.
    QCOMPARE(log.items.CountUpdates().size(), before + 2);
    QCOMPARE(AnnouncedRows(changed), QList<int>{1});

    // A device without unconfirmed rows is left alone.
    changed.clear();
    log.confirmAll(7, true);
    log.confirmAll(99, false);
    // Device 7 has nothing left to confirm and 99 has no rows, so the views are not told of any
    // change.
    QCOMPARE(AnnouncedRows(changed), QList<int>{});
    QCOMPARE(log.ConfirmedFlags(), QStringLiteral("YYNY"));
}

void TestChrondaLog::nothingBeforePagesOrAfterModule()
{
    // The module exists here without pages and so without a log model; what arrives is dropped.
    ChrondaHarness log(false);
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.confirmAll(7, true);
    // Runs whatever may have been queued, so that a late recording would show up in the next
    // check.
    QCoreApplication::processEvents();
    QVERIFY(log.items.CountUpdates().isEmpty());
    QCOMPARE(log.tabs.count(), 0);

    // The library stays loaded after the module object is gone, so its functions can still be
    // called and must do nothing.
    log.DeleteModule();
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.confirmAll(7, false);
    QCoreApplication::processEvents();
    QVERIFY(log.items.CountUpdates().isEmpty());
}

void TestChrondaLog::logEventFromWorkerThread()
{
    ChrondaHarness log;
    log.items.SetItem(7, QStringLiteral("core-switch"));
    EventTypeProperties type = ChrondaHarness::Type("linkDown", 2);
    type.messageTemplate = QStringLiteral("Порт $1 выключен");

    // The function uses log and type by reference, so the thread has to end before this test does.
    // $1 takes the parameter at index 1, eth0.
    std::unique_ptr<QThread> worker(QThread::create([&] { log.Log(type, 7, {QString(), QStringLiteral("eth0")}); }));
    worker->start();
    // Waiting blocks this thread without running its event loop, so the queued event cannot be
    // handled before the next check.
    QVERIFY(worker->wait(5000));
    // Queued: nothing is recorded on the worker thread itself.
    QCOMPARE(log.LogModel()->rowCount(), 0);
    // Runs the event loop, which delivers the queued event.
    QTRY_COMPARE(log.LogModel()->rowCount(), 1);

    QAbstractItemModel* model = log.LogModel();
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Нет"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("priority 2"));
    QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("core-switch"));
    QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("Порт eth0 выключен"));
    // The counter was updated once, and on this thread rather than on the worker.
    QCOMPARE(log.items.countThreads, QList<QThread*>{QThread::currentThread()});
    QCOMPARE(log.CountCalls(), QStringList{"+7:2"});

    // An address that is no device names the source.
    log.Log(ChrondaHarness::Type("coldStart", 1), 0, {}, QHostAddress(QStringLiteral("10.0.0.5")));
    QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("10.0.0.5"));
    log.Log(ChrondaHarness::Type("coldStart", 1), 0);
    // With neither a device nor an address, the system is named as the source.
    QCOMPARE(model->index(2, 3).data().toString(), QStringLiteral("Система"));
}

void TestChrondaLog::nothingRecordedWhileClosing()
{
    ChrondaHarness log;
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    const EventTypeProperties type = ChrondaHarness::Type("linkDown", 2);
    // This event is queued from the worker and still waits for the event loop when the closing
    // starts.
    std::unique_ptr<QThread> worker(QThread::create([&] { log.Log(type, 8); }));
    worker->start();
    QVERIFY(worker->wait(5000));

    // Raised before the closing began, handled after it: dropped.
    log.kernel.closing = true;
    // Raised on the main thread during the closing; it must be dropped as well.
    log.Log(ChrondaHarness::Type("linkUp", 1), 7);
    // Delivers the worker's event, which now meets a closing kernel.
    QCoreApplication::processEvents();
    QCOMPARE(log.LogModel()->rowCount(), 1);
    QCOMPARE(log.items.CountUpdates().size(), 1);
    // Every cell is empty meanwhile.
    QVERIFY(!log.LogModel()->index(0, 4).data().isValid());
    QVERIFY(!log.LogModel()->index(0, 4).data(Qt::ForegroundRole).isValid());
}

void TestChrondaLog::savesWriteEachRowOnce()
{
    ChrondaHarness log;
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("events.log"));
    log.settings.eventLogFileName = path;
    // The %1 in the device's name and in the parameter below must reach the file as plain text and
    // not be filled in as a placeholder.
    log.items.SetItem(7, QStringLiteral("sw %1"));
    EventTypeProperties first = ChrondaHarness::Type("linkDown", 2);
    first.messageTemplate = QStringLiteral("$1 on $2");
    log.Log(first, 7, {QString(), QStringLiteral("%1"), QStringLiteral("x")});
    EventTypeProperties second = ChrondaHarness::Type("trap", 4);
    second.messageTemplate = QStringLiteral("$1");
    // Each carriage return and line feed becomes a blank, so "\r\n" turns into two. Otherwise one
    // event could spread over several lines. Semicolons in the text stay.
    log.Log(second, 0, {QString(), QStringLiteral("a;b\r\nforged;row\rend")});

    QAbstractItemModel* model = log.LogModel();
    // A line is date;time;source;description.
    const QByteArray firstSave = (LineStart(model, 0) + QStringLiteral(";sw %1;%1 on x\n") + LineStart(model, 1)
                                  + QStringLiteral(";Система;a;b  forged;row end\n"))
                                     .toUtf8();
    log.Action(0, QStringLiteral("saveAction"))->trigger();
    QCOMPARE(ReadFile(path), firstSave);

    log.Log(ChrondaHarness::Type("coldStart", 1), 0);
    // Both pages' actions save the same log; here only the third row is still unsaved and gets
    // appended.
    log.Action(1, QStringLiteral("saveAction"))->trigger();
    const QByteArray secondSave = firstSave + (LineStart(model, 2) + QStringLiteral(";Система;coldStart\n")).toUtf8();
    QCOMPARE(ReadFile(path), secondSave);
    // Three events, three lines: the line breaks in the second event's text added none.
    QCOMPARE(ReadFile(path).count('\n'), 3);

    // Nothing unsaved: nothing appended. The rows stay in the log.
    log.Action(0, QStringLiteral("saveAction"))->trigger();
    QCOMPARE(ReadFile(path), secondSave);
    QCOMPARE(model->rowCount(), 3);
}

void TestChrondaLog::unwritableFileKeepsRows()
{
    ChrondaHarness log;
    const QString good = QDir(TestPaths::Scratch()).filePath(QStringLiteral("kept.log"));
    // The folder "missing" is never created, so the file cannot be opened.
    log.settings.eventLogFileName = QDir(TestPaths::Scratch()).filePath(QStringLiteral("missing/kept.log"));
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.Log(ChrondaHarness::Type("linkUp", 1), 7);
    QAbstractItemModel* model = log.LogModel();

    log.Action(0, QStringLiteral("saveAction"))->trigger();
    log.Action(0, QStringLiteral("saveAndClearAction"))->trigger();
    // A failed save must neither clear the log nor mark the rows as saved.
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(!QFile::exists(log.settings.eventLogFileName));

    // The file name is read at every save: the next one writes the kept rows once.
    log.settings.eventLogFileName = good;
    log.Action(0, QStringLiteral("saveAction"))->trigger();
    // Device 7 is not among the items, so its rows carry the text for a deleted device.
    QCOMPARE(ReadFile(good), (LineStart(model, 0) + QStringLiteral(";Устройство удалено;linkDown\n")
                              + LineStart(model, 1) + QStringLiteral(";Устройство удалено;linkUp\n"))
                                 .toUtf8());
}

void TestChrondaLog::saveAndClearLowersCounters()
{
    ChrondaHarness log;
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("cleared.log"));
    log.settings.eventLogFileName = path;
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);
    log.Log(ChrondaHarness::Type("linkUp", 1), 8);
    // Confirmed without a counter call, so the clearing below must not lower this device's
    // counter.
    log.confirmAll(8, false);
    // Writes the first two rows, which leaves only the third for the save that clears.
    log.Action(0, QStringLiteral("saveAction"))->trigger();
    log.Log(ChrondaHarness::Type("coldStart", 3), 9);
    const qsizetype before = log.items.CountUpdates().size();
    QSignalSpy removed(log.LogModel(), &QAbstractItemModel::rowsRemoved);

    log.Action(1, QStringLiteral("saveAndClearAction"))->trigger();
    QCOMPARE(log.LogModel()->rowCount(), 0);
    // All rows go in a single removal.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(ReadFile(path).count('\n'), 3);
    // The rows still unconfirmed lower their devices' counters as they go.
    QStringList lowered;
    for (const auto& update : log.items.CountUpdates().mid(before))
        lowered.append(QStringLiteral("%1%2:%3").arg(update.active ? '+' : '-').arg(update.uid).arg(update.priority));
    std::sort(lowered.begin(), lowered.end());
    // Rows 7 and 9 were still unconfirmed, and it makes no difference that row 7 had already been
    // saved.
    QCOMPARE(lowered, (QStringList{"-7:2", "-9:3"}));

    // An empty log still opens the file and tells the views nothing is left.
    log.Action(1, QStringLiteral("saveAndClearAction"))->trigger();
    QCOMPARE(ReadFile(path).count('\n'), 3);

    // New rows after a clear start at row 0 and keep the index working.
    log.Log(ChrondaHarness::Type("linkDown", 2), 7, {}, QHostAddress());
    log.Log(ChrondaHarness::Type("linkDown", 2, 3, {2, false, 0, true}), 7);
    // The second event has add mode 2 and finds the new unconfirmed row, so only one row is there.
    // If the lookup missed it, the flags would be NN.
    QCOMPARE(log.ConfirmedFlags(), QStringLiteral("N"));
}

void TestChrondaLog::shutdownSavesOnlyWithAutoSave_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::newRow("automatic saving") << true;
    QTest::newRow("no automatic saving") << false;
}

void TestChrondaLog::shutdownSavesOnlyWithAutoSave()
{
    QFETCH(bool, autoSave);
    ChrondaHarness log;
    // The flag is part of the name, so each case has its own file and neither sees the other's.
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("shutdown-%1.log").arg(autoSave));
    log.settings.eventLogFileName = path;
    log.settings.eventLogAutoSave = autoSave;
    log.Log(ChrondaHarness::Type("linkDown", 2), 7);

    log.module->Shutdown();
    QCOMPARE(QFile::exists(path), autoSave);
    // With automatic saving the rows are written and cleared; without it they stay and no file
    // appears.
    QCOMPARE(log.LogModel()->rowCount(), autoSave ? 0 : 1);
}

QTEST_MAIN(TestChrondaLog)
#include "tst_chrondalog.moc"
