#include "CApparatureDialog.h"
#include "COidBaseModel.h"
#include "COidVectorModel.h"
#include "ElidedCellToolTip.h"
#include "FakeSnmp.h"
#include "MorvaskFixture.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

namespace {

// Outcomes a scripted walk or SET can have besides a reported result.
constexpr int Refuse = -2;
constexpr int Silent = -3;
// A walk that ends well and finds nothing (its root is an instance).
constexpr int Empty = -4;
// A second device on the map.
constexpr quint64 OtherDevice = 43;

const QStringList Roots{QStringLiteral("1.3.6.1.2.1.1"), QStringLiteral("1.3.6.1.2.1.2"),
                        QStringLiteral("1.3.6.1.2.1.4")};

QString ValueOid(const QString& root)
{
    return root + QStringLiteral(".1.0");
}

} // namespace

// Answers walks and SETs from a worker thread, as the SNMP service does: each started
// walk stores one value under its root and reports the next scripted result.
class ScriptedSnmp : public FakeSnmp
{
    Q_OBJECT
public:
    explicit ScriptedSnmp(FakeItemsContainer* items)
        : m_items(items)
    {
        m_worker.start();
        m_context.moveToThread(&m_worker);
    }
    ~ScriptedSnmp() override
    {
        m_worker.quit();
        m_worker.wait();
    }

    QList<int> walkResults;
    QList<int> writeResults;
    // Each GET stores "got" under its OID unless it fails.
    QList<int> getResults;
    // Runs after a GET or SET has started, before its scripted answer.
    std::function<void()> afterStart;

    quint64 StartIdentifiedRead(quint64 uid, QString oid, int session, bool quiet) override
    {
        const quint64 id = FakeSnmp::StartIdentifiedRead(uid, oid, session, quiet);
        const int result = getResults.isEmpty() ? 0 : getResults.takeFirst();
        if (result == Refuse)
            return 0;
        if (afterStart)
            afterStart();
        if (result == Silent)
            return id;
        QMetaObject::invokeMethod(&m_context, [this, uid, oid, id, result] {
            if (result == 0)
                m_items->SetPropertyByUID(uid, oid, QStringLiteral("got"));
            EmitReadDone(uid, id, result);
        });
        return id;
    }

    // The end of a GET, as the service tells it.
    void EmitReadDone(quint64 uid, quint64 id, int result)
    {
        emit AsyncReadDone(uid, result);
        emit AsyncReadIdentified(uid, id, result);
    }

    bool StartAsyncReadNext(quint64 uid, QString oid, int session) override
    {
        FakeSnmp::StartAsyncReadNext(uid, oid, session);
        emit WalkStarted();
        const int result = walkResults.isEmpty() ? 0 : walkResults.takeFirst();
        if (result == Refuse)
            return false;
        if (result == Empty) {
            QMetaObject::invokeMethod(&m_context, [this, uid] { emit AsyncReadNextDone(uid, 0); });
        } else if (result != Silent) {
            QMetaObject::invokeMethod(&m_context, [this, uid, oid, result] {
                m_items->SetPropertyByUID(uid, ValueOid(oid), oid);
                emit AsyncReadNextDone(uid, result);
            });
        }
        return true;
    }

    bool StartAsyncWrite(quint64 uid, QString oid, QVariant value) override
    {
        FakeSnmp::StartAsyncWrite(uid, oid, value);
        const int result = writeResults.isEmpty() ? 0 : writeResults.takeFirst();
        if (result == Refuse)
            return false;
        if (afterStart)
            afterStart();
        if (result != Silent)
            QMetaObject::invokeMethod(&m_context, [this, uid, result] { emit AsyncWriteDone(uid, result); });
        return true;
    }

    // Emits a signal from the worker thread.
    void OnWorker(std::function<void()> work) { QMetaObject::invokeMethod(&m_context, work); }

signals:
    // A walk was asked for, on the thread that asked.
    void WalkStarted();

private:
    FakeItemsContainer* m_items;
    QThread m_worker;
    QObject m_context;
};

class TestMorvaskDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readResults_data();
    void readResults();
    void failedReadMarksValues_data();
    void failedReadMarksValues();
    void instanceReadWhenWalkFindsNothing_data();
    void instanceReadWhenWalkFindsNothing();
    void instanceReadBesideLongerSiblings();
    void staleMarksKeepToTheirRoot();
    void cancelInTheMiddle();
    void writeWithTimeoutInTheMiddle();
    void lateAnswerOfCancelledWrite();
    void lateAnswerOfCancelledGet();
    void getOfAnotherRequester();
    void refreshPeriod();
    void refreshPeriodAfterLongRead();
    void closeIgnoredDuringRefresh();
    void trapRepaints();
    void deviceDeletedWhileOpen();
    void deviceDeletedDuringRead();
    void closeDuringRead_data();
    void closeDuringRead();
    void escapeCloses_data();
    void escapeCloses();
    void escapeIgnoredDuringRefresh();
    void escapeCancelsFirstRead();
    void refreshCancelled();
    void programClosingEndsRefresh();
    void listColumnsFit();
    void longNamesLeaveTheValuesRoom();

private:
    // Starts the dialog's first read or a refresh and waits until its values show; false
    // when they did not within ten seconds.
    static bool Read(CApparatureDialog* dialog);
    static bool Refresh(CApparatureDialog* dialog);
    CApparatureDialog* Open(bool tableModel, int refreshSeconds, const QStringList& roots = Roots);
    // A read dialog, a walk dialog or a refreshing dialog, as the module's actions open them.
    CApparatureDialog* OpenKind(const QString& kind);
    // Runs the refresh and, when the wait does not end by itself within a few seconds,
    // answers the walk so that a fault cannot hang the test; true when it had to.
    bool RefreshNeedingRescue(CApparatureDialog* dialog);
    // Runs an operation of the dialog and cancels, as the progress's button does, the wait
    // for its first request of the kind `request` names (a call of the service).
    void CancelWaitOf(CApparatureDialog* dialog, const std::function<void()>& operation, const char* request);
    // Runs an operation of the dialog whose GET or SET the service answers first with
    // `late`, the answer of a request given up before, then with `answer`; false when the
    // wait had to be cancelled to end.
    bool RunWithLateAnswer(CApparatureDialog* dialog, const std::function<void()>& operation,
                           const std::function<void(int)>& emitDone, int late, int answer);
    COidBaseModel* ModelOf(CApparatureDialog* dialog);
    // The walks asked for of one device so far.
    int WalksOf(quint64 uid) const;
    // Opens a dialog on another device that refreshes every second and runs until it has
    // refreshed `times` times; false when it did not within ten seconds.
    bool WitnessRefreshes(int times);

    MorvaskFixture* m_f = nullptr;
    ScriptedSnmp* m_snmp = nullptr;
    QPointer<CApparatureDialog> m_dialog;
};

void TestMorvaskDialog::init()
{
    m_f = new MorvaskFixture;
    m_snmp = new ScriptedSnmp(&m_f->items);
    m_f->kernel.snmp = m_snmp;
}

void TestMorvaskDialog::cleanup()
{
    delete m_dialog.data();
    delete m_snmp;
    delete m_f;
}

CApparatureDialog* TestMorvaskDialog::Open(bool tableModel, int refreshSeconds, const QStringList& roots)
{
    m_dialog = new CApparatureDialog(&m_f->kernel, MorvaskFixture::Device, nullptr, false, tableModel, false, false,
                                     roots, true, refreshSeconds);
    return m_dialog;
}

bool TestMorvaskDialog::Read(CApparatureDialog* dialog)
{
    QSignalSpy shown(dialog, &CApparatureDialog::ReadShown);
    dialog->ShowAndRead();
    return shown.wait(10000);
}

bool TestMorvaskDialog::Refresh(CApparatureDialog* dialog)
{
    QSignalSpy shown(dialog, &CApparatureDialog::ReadShown);
    dialog->slotRefresh();
    return shown.wait(10000);
}

int TestMorvaskDialog::WalksOf(quint64 uid) const
{
    const QList<FakeSnmp::Call> walks = m_snmp->CallsOf(QStringLiteral("StartAsyncReadNext"));
    return int(std::count_if(walks.cbegin(), walks.cend(), [uid](const FakeSnmp::Call& walk) {
        return walk.arguments.value(0).toULongLong() == uid;
    }));
}

bool TestMorvaskDialog::WitnessRefreshes(int times)
{
    ItemParams params;
    params.type = 1;
    params.uid = OtherDevice;
    params.address = QHostAddress(QStringLiteral("127.0.0.2"));
    m_f->items.AddDevice(params);
    CApparatureDialog witness(&m_f->kernel, OtherDevice, nullptr, false, true, false, false, Roots, true, 1);
    witness.ShowAndRead();
    const int walks = WalksOf(OtherDevice);
    return QTest::qWaitFor([&] { return WalksOf(OtherDevice) >= walks + times * int(Roots.size()); }, 10000);
}

COidBaseModel* TestMorvaskDialog::ModelOf(CApparatureDialog* dialog)
{
    return qobject_cast<COidBaseModel*>(dialog->oidTableView->model());
}

void TestMorvaskDialog::readResults_data()
{
    // clang-format off
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<int>("walks");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("all answered") << QList<int>{0, 0, 0} << 3 << false
                                  << QStringList{ValueOid(Roots[0]), ValueOid(Roots[1]), ValueOid(Roots[2])};
    QTest::newRow("time-out on the first root stops") << QList<int>{1, 0, 0} << 1 << true << QStringList{ValueOid(Roots[0])};
    QTest::newRow("error goes on") << QList<int>{2, 0, 0} << 3 << false
                                   << QStringList{ValueOid(Roots[0]), ValueOid(Roots[1]), ValueOid(Roots[2])};
    QTest::newRow("refused walk is skipped") << QList<int>{0, Refuse, 0} << 3 << false
                                             << QStringList{ValueOid(Roots[0]), ValueOid(Roots[2])};
    // clang-format on
}

void TestMorvaskDialog::readResults()
{
    QFETCH(QList<int>, results);
    QFETCH(int, walks);
    QFETCH(bool, stopped);
    QFETCH(QStringList, shown);
    m_snmp->walkResults = results;
    CApparatureDialog* dialog = Open(false, 0);
    QVERIFY(Read(dialog));
    QCOMPARE(m_snmp->CallsOf("StartAsyncReadNext").size(), walks);
    QCOMPARE(m_snmp->CallsOf("StopAsyncReadNext").size(), stopped ? 1 : 0);
    COidBaseModel* model = ModelOf(dialog);
    QVERIFY(model);
    QStringList oids;
    for (int i = 0; i < model->OidCount(); ++i)
        oids.append(model->OidAt(i));
    QCOMPARE(oids, shown);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("switch (127.0.0.1)"));
    QVERIFY(!dialog->findChild<QProgressDialog*>());
}

void TestMorvaskDialog::failedReadMarksValues_data()
{
    // clang-format off
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QStringList>("stale");
    QTest::addColumn<QString>("message");
    QTest::newRow("all answered") << QList<int>{0, 0, 0} << QStringList() << QString();
    // The value of the timed-out root came again unchanged: it may be the old one.
    QTest::newRow("time-out on the second root")
        << QList<int>{0, 1} << QStringList{ValueOid(Roots[1]), ValueOid(Roots[2])}
        << QStringLiteral("Устройство не ответило при чтении 1.3.6.1.2.1.2, чтение остановлено.\n"
                          "Значения серым курсивом не обновлены: они остались от прошлого чтения.\n"
                          "Проверьте связь с устройством и нажмите «Обновить».");
    QTest::newRow("error on the first root") << QList<int>{2, 0, 0} << QStringList{ValueOid(Roots[0])}
        << QStringLiteral("Агент устройства вернул ошибку при чтении 1.3.6.1.2.1.1.\n"
                          "Значения серым курсивом не обновлены: они остались от прошлого чтения.");
    QTest::newRow("refused walk") << QList<int>{0, Refuse, 0} << QStringList{ValueOid(Roots[1])}
        << QStringLiteral("Не удалось начать чтение 1.3.6.1.2.1.2: устройство уже читается в другом окне, или его "
                          "параметры SNMP не подходят.\n"
                          "Значения серым курсивом не обновлены: они остались от прошлого чтения.");
    // clang-format on
}

// After a read that failed, no value it left shows as fresh, and the dialog says what
// failed; the next good read clears both.
void TestMorvaskDialog::failedReadMarksValues()
{
    QFETCH(QList<int>, results);
    QFETCH(QStringList, stale);
    QFETCH(QString, message);
    CApparatureDialog* dialog = Open(false, 0);
    QVERIFY(Read(dialog));
    QVERIFY(dialog->readStatusLabel->isHidden());
    m_snmp->walkResults = results;
    QVERIFY(Refresh(dialog));
    COidBaseModel* model = ModelOf(dialog);
    QCOMPARE(model->OidCount(), 3);
    for (int row = 0; row < model->OidCount(); ++row) {
        const bool marked = stale.contains(model->OidAt(row));
        for (int column = 0; column < 2; ++column) {
            const QModelIndex cell = model->index(row, column);
            QCOMPARE(cell.data(Qt::FontRole).value<QFont>().italic(), marked);
            QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::gray), marked);
            QCOMPARE(cell.data(Qt::ToolTipRole).isValid(), marked);
        }
    }
    QCOMPARE(dialog->readStatusLabel->text(), message);
    QCOMPARE(dialog->readStatusLabel->isHidden(), message.isEmpty());
    m_snmp->walkResults.clear();
    QVERIFY(Refresh(dialog));
    model = ModelOf(dialog);
    for (int row = 0; row < model->OidCount(); ++row)
        QVERIFY(!model->index(row, 1).data(Qt::FontRole).isValid());
    QVERIFY(dialog->readStatusLabel->isHidden());
}

void TestMorvaskDialog::instanceReadWhenWalkFindsNothing_data()
{
    // clang-format off
    QTest::addColumn<bool>("mibWalk");
    QTest::addColumn<QList<int>>("walks");
    QTest::addColumn<QList<int>>("gets");
    QTest::addColumn<int>("getCalls");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("failed");
    const QString contact = QStringLiteral("1.3.6.1.2.1.1.4.0");
    QTest::newRow("subtree found") << false << QList<int>{0} << QList<int>() << 0 << QStringList{ValueOid(contact)} << false;
    QTest::newRow("instance read by GET") << false << QList<int>{Empty} << QList<int>{0} << 1 << QStringList{contact} << false;
    QTest::newRow("no such object") << false << QList<int>{Empty} << QList<int>{2} << 1 << QStringList() << false;
    QTest::newRow("GET times out") << false << QList<int>{Empty} << QList<int>{1} << 1 << QStringList() << true;
    QTest::newRow("walk of the whole device") << true << QList<int>{Empty} << QList<int>() << 0 << QStringList() << false;
    // clang-format on
}

// An instance has nothing under it to walk: the dialog reads the OID itself, quietly, and
// shows it ready to edit.
void TestMorvaskDialog::instanceReadWhenWalkFindsNothing()
{
    QFETCH(bool, mibWalk);
    QFETCH(QList<int>, walks);
    QFETCH(QList<int>, gets);
    QFETCH(int, getCalls);
    QFETCH(QStringList, shown);
    QFETCH(bool, failed);
    const QString contact = QStringLiteral("1.3.6.1.2.1.1.4.0");
    m_snmp->walkResults = walks;
    m_snmp->getResults = gets;
    m_dialog = new CApparatureDialog(&m_f->kernel, MorvaskFixture::Device, nullptr, false, false, mibWalk, false,
                                     {contact}, true, 0);
    QVERIFY(Read(m_dialog));
    const QList<FakeSnmp::Call> reads = m_snmp->CallsOf("StartAsyncRead");
    QCOMPARE(reads.size(), getCalls);
    if (getCalls > 0) {
        QCOMPARE(reads[0].arguments.value(1).toString(), contact);
        QCOMPARE(reads[0].arguments.value(3).toBool(), true);
    }
    COidBaseModel* model = ModelOf(m_dialog);
    QStringList oids;
    for (int i = 0; i < model->OidCount(); ++i)
        oids.append(model->OidAt(i));
    if (!mibWalk)
        QCOMPARE(oids, shown);
    if (shown == QStringList{contact}) {
        const QModelIndex value = model->index(0, 1);
        QCOMPARE(value.data().toString(), QStringLiteral("got"));
        QVERIFY(model->flags(value) & Qt::ItemIsEditable);
    }
    QCOMPARE(!m_dialog->readStatusLabel->isHidden(), failed);
}

// The same beside an instance whose text begins like the OID (ifDescr.10 beside ifDescr.1):
// the device's values of that other one are nothing under the OID.
void TestMorvaskDialog::instanceReadBesideLongerSiblings()
{
    const QString first = QStringLiteral("1.3.6.1.2.1.2.2.1.2.1");
    m_f->Store(
        {{QStringLiteral("1.3.6.1.2.1.2.2.1.2.10"), "eth9"}, {QStringLiteral("1.3.6.1.2.1.2.2.1.2.11"), "eth10"}});
    m_snmp->walkResults = {Empty};
    m_snmp->getResults = {0};
    CApparatureDialog* dialog = Open(false, 0, {first});
    QVERIFY(Read(dialog));
    const QList<FakeSnmp::Call> reads = m_snmp->CallsOf("StartAsyncRead");
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads[0].arguments.value(1).toString(), first);
    COidBaseModel* model = ModelOf(dialog);
    QCOMPARE(model->OidCount(), 1);
    QCOMPARE(model->OidAt(0), first);
}

// A root read to its end refreshes what lies under it, not the values of a root whose
// text begins like it (ifTable's 1.3.6.1.2.1.2 beside host resources' 1.3.6.1.2.1.25).
void TestMorvaskDialog::staleMarksKeepToTheirRoot()
{
    const QString interfaces = QStringLiteral("1.3.6.1.2.1.2");
    const QString host = QStringLiteral("1.3.6.1.2.1.25");
    CApparatureDialog* dialog = Open(false, 0, {interfaces, host});
    QVERIFY(Read(dialog));
    m_snmp->walkResults = {0, 2};
    QVERIFY(Refresh(dialog));
    COidBaseModel* model = ModelOf(dialog);
    QStringList marked;
    for (int row = 0; row < model->OidCount(); ++row) {
        if (model->index(row, 1).data(Qt::FontRole).value<QFont>().italic())
            marked.append(model->OidAt(row));
    }
    QCOMPARE(model->OidCount(), 2);
    QCOMPARE(marked, QStringList{ValueOid(host)});
}

void TestMorvaskDialog::cancelInTheMiddle()
{
    m_snmp->walkResults = {0, Silent, 0};
    CApparatureDialog* dialog = Open(false, 0);
    QTimer canceller;
    connect(&canceller, &QTimer::timeout, this, [&] {
        if (m_snmp->CallsOf("StartAsyncReadNext").size() == 2) {
            if (auto* progress = dialog->findChild<QProgressDialog*>()) {
                canceller.stop();
                QVERIFY(progress->isVisible());
                progress->cancel();
            }
        }
    });
    canceller.start(20);
    QVERIFY(Read(dialog));
    QCOMPARE(m_snmp->CallsOf("StartAsyncReadNext").size(), 2);
    QCOMPARE(m_snmp->CallsOf("StopAsyncReadNext").size(), 1);
    QCOMPARE(ModelOf(dialog)->OidCount(), 1);
}

void TestMorvaskDialog::writeWithTimeoutInTheMiddle()
{
    const QStringList oids{QStringLiteral("1.3.6.1.2.1.1.4.0"), QStringLiteral("1.3.6.1.2.1.1.5.0"),
                           QStringLiteral("1.3.6.1.2.1.1.6.0")};
    m_f->Store({{oids[0], "a"}, {oids[1], "b"}, {oids[2], "c"}});
    CApparatureDialog* dialog = Open(false, 0, {QStringLiteral("1.3.6.1.2.1.1")});
    QVERIFY(Read(dialog));
    COidBaseModel* model = ModelOf(dialog);
    for (const QString& oid : oids)
        model->SetChanged(oid, true);
    m_snmp->writeResults = {0, 1, 0};
    dialog->slotWrite();
    const QList<FakeSnmp::Call> writes = m_snmp->CallsOf("StartAsyncWrite");
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[0].arguments.value(2).toString(), QStringLiteral("a"));
    QStringList changed;
    model->GetChangedOids(&changed);
    QCOMPARE(changed, oids.mid(1));
    QVERIFY(dialog->refreshBtn->isEnabled());
}

void TestMorvaskDialog::CancelWaitOf(CApparatureDialog* dialog, const std::function<void()>& operation,
                                     const char* request)
{
    // The progress may already wait for an earlier request (the walk before an instance's
    // GET), which a slow answer keeps waiting.
    const qsizetype before = m_snmp->CallsOf(request).size();
    QTimer canceller;
    connect(&canceller, &QTimer::timeout, this, [&] {
        auto* progress = dialog->findChild<QProgressDialog*>();
        if (progress && m_snmp->CallsOf(request).size() > before) {
            canceller.stop();
            progress->cancel();
        }
    });
    canceller.start(20);
    operation();
}

bool TestMorvaskDialog::RunWithLateAnswer(CApparatureDialog* dialog, const std::function<void()>& operation,
                                          const std::function<void(int)>& emitDone, int late, int answer)
{
    bool answered = false;
    m_snmp->afterStart = [&] {
        if (std::exchange(answered, true))
            return;
        m_snmp->OnWorker([emitDone, late] { emitDone(late); });
        // Time for a dialog that took the late answer to end its wait with it.
        QTimer::singleShot(200, this,
                           [this, emitDone, answer] { m_snmp->OnWorker([emitDone, answer] { emitDone(answer); }); });
    };
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, this, [&] {
        rescued = true;
        if (auto* progress = dialog->findChild<QProgressDialog*>())
            progress->cancel();
    });
    rescue.start(5000);
    operation();
    m_snmp->afterStart = nullptr;
    return !rescued;
}

// A cancelled SET is still answered: that answer is not the next SET's.
void TestMorvaskDialog::lateAnswerOfCancelledWrite()
{
    const QString oid = QStringLiteral("1.3.6.1.2.1.1.4.0");
    m_f->Store({{oid, "a"}});
    CApparatureDialog* dialog = Open(false, 0, {QStringLiteral("1.3.6.1.2.1.1")});
    QVERIFY(Read(dialog));
    COidBaseModel* model = ModelOf(dialog);
    m_snmp->writeResults = {Silent, Silent};
    model->SetChanged(oid, true);
    CancelWaitOf(
        dialog, [dialog] { dialog->slotWrite(); }, "StartAsyncWrite");
    QVERIFY(RunWithLateAnswer(
        dialog, [dialog] { dialog->slotWrite(); },
        [this](int result) { emit m_snmp->AsyncWriteDone(MorvaskFixture::Device, result); }, 0, 2));
    QCOMPARE(m_snmp->CallsOf("StartAsyncWrite").size(), 2);
    // The agent refused the second SET: the value is still to be written.
    QStringList changed;
    model->GetChangedOids(&changed);
    QCOMPARE(changed, QStringList{oid});
}

// A cancelled GET is still answered: that answer is not the next GET's.
void TestMorvaskDialog::lateAnswerOfCancelledGet()
{
    const QString contact = QStringLiteral("1.3.6.1.2.1.1.4.0");
    m_snmp->walkResults = {Empty, Empty};
    m_snmp->getResults = {Silent, Silent};
    m_dialog = new CApparatureDialog(&m_f->kernel, MorvaskFixture::Device, nullptr, false, false, false, false,
                                     {contact}, true, 0);
    CApparatureDialog* dialog = m_dialog;
    CancelWaitOf(
        dialog, [dialog] { QVERIFY(Read(dialog)); }, "StartAsyncRead");
    QCOMPARE(m_snmp->CallsOf("StartAsyncRead").size(), 1);
    // The late answer is the first GET's, the answer the second's.
    std::atomic<quint64> answered = 0;
    QVERIFY(RunWithLateAnswer(
        dialog, [dialog] { QVERIFY(Refresh(dialog)); },
        [this, &answered](int result) { m_snmp->EmitReadDone(MorvaskFixture::Device, ++answered, result); }, 0, 1));
    QCOMPARE(m_snmp->CallsOf("StartAsyncRead").size(), 2);
    // The second GET timed out: the read says so.
    QVERIFY(!dialog->readStatusLabel->isHidden());
    QVERIFY2(dialog->readStatusLabel->text().contains(contact), qPrintable(dialog->readStatusLabel->text()));
}

// Another part of the program reads the same device while the dialog's GET of an instance
// is in flight: the end of that other GET is not the dialog's, whose own GET times out.
void TestMorvaskDialog::getOfAnotherRequester()
{
    const QString contact = QStringLiteral("1.3.6.1.2.1.1.4.0");
    m_snmp->walkResults = {Empty, Empty};
    m_snmp->getResults = {0, Silent};
    CApparatureDialog* dialog = Open(false, 0, {contact});
    QVERIFY(Read(dialog));
    QVERIFY(dialog->readStatusLabel->isHidden());
    m_snmp->afterStart = [this] {
        // The fake service's ids count its GETs.
        const quint64 own = m_snmp->CallsOf(QStringLiteral("StartAsyncRead")).size();
        m_snmp->OnWorker([this, own] {
            m_snmp->EmitReadDone(MorvaskFixture::Device, own + 100, 0);
            m_snmp->EmitReadDone(MorvaskFixture::Device, own, 1);
        });
    };
    QVERIFY(Refresh(dialog));
    m_snmp->afterStart = nullptr;
    QVERIFY2(dialog->readStatusLabel->text().contains(contact), qPrintable(dialog->readStatusLabel->text()));
    const QModelIndex value = qobject_cast<COidVectorModel*>(ModelOf(dialog))->IndexOfOid(contact, 1);
    QVERIFY(value.data(Qt::FontRole).value<QFont>().italic());
}

void TestMorvaskDialog::refreshPeriod()
{
    CApparatureDialog* dialog = Open(true, 1);
    QVERIFY(Read(dialog));
    QCOMPARE(m_snmp->CallsOf("StartAsyncReadNext").size(), 3);
    // The period counts from the end of a read: no walk starts before it, which a timer of
    // most of the period, started after the read, shows by firing first.
    int walksAtWitness = -1;
    QTimer::singleShot(800, Qt::PreciseTimer, this,
                       [&] { walksAtWitness = int(m_snmp->CallsOf("StartAsyncReadNext").size()); });
    QTRY_COMPARE_WITH_TIMEOUT(m_snmp->CallsOf("StartAsyncReadNext").size(), 6, 3000);
    QCOMPARE(walksAtWitness, 3);
    QTRY_VERIFY(dialog->closeBtn->isEnabled());
}

// A read longer than the period is followed by a whole period without walks, and the
// refreshes go on.
void TestMorvaskDialog::refreshPeriodAfterLongRead()
{
    CApparatureDialog* dialog = Open(true, 1);
    QVERIFY(Read(dialog));
    QCOMPARE(m_snmp->CallsOf("StartAsyncReadNext").size(), 3);
    // The refresh's first walk is answered half a period after a period has passed.
    m_snmp->walkResults = {Silent};
    QTimer answer;
    answer.setSingleShot(true);
    QTimer witness;
    witness.setSingleShot(true);
    witness.setTimerType(Qt::PreciseTimer);
    int walksAtWitness = -1;
    connect(m_snmp, &ScriptedSnmp::WalkStarted, &answer, [&] {
        if (m_snmp->CallsOf("StartAsyncReadNext").size() == 4)
            answer.start(1500);
    });
    connect(&answer, &QTimer::timeout, this, [&] {
        m_snmp->OnWorker([this] { emit m_snmp->AsyncReadNextDone(MorvaskFixture::Device, 0); });
        // Started before the read ends, it fires before a period from that end is over.
        witness.start(800);
    });
    connect(&witness, &QTimer::timeout, this,
            [&] { walksAtWitness = int(m_snmp->CallsOf("StartAsyncReadNext").size()); });
    QTRY_COMPARE_WITH_TIMEOUT(m_snmp->CallsOf("StartAsyncReadNext").size(), 9, 10000);
    QCOMPARE(walksAtWitness, 6);
    QTRY_VERIFY(dialog->closeBtn->isEnabled());
}

void TestMorvaskDialog::closeIgnoredDuringRefresh()
{
    CApparatureDialog* dialog = Open(false, 0);
    QVERIFY(Read(dialog));
    m_snmp->walkResults = {Silent};
    QTimer::singleShot(100, dialog, [&] {
        QVERIFY(!dialog->close());
        QVERIFY(dialog->isVisible());
        m_snmp->OnWorker([this] { emit m_snmp->AsyncReadNextDone(MorvaskFixture::Device, 1); });
    });
    QVERIFY(Refresh(dialog));
    QVERIFY(m_dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->close());
    QTRY_VERIFY(!m_dialog);
}

// Records the regions the view repaints.
class PaintRecorder : public QObject
{
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

void TestMorvaskDialog::trapRepaints()
{
    const QString contact = QStringLiteral("1.3.6.1.2.1.1.4.0");
    m_f->Store({{QStringLiteral("1.3.6.1.2.1.1.1.0"), "box"}, {contact, "old"}});
    CApparatureDialog* dialog = Open(false, 0, {QStringLiteral("1.3.6.1.2.1.1")});
    QVERIFY(Read(dialog));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QModelIndex cell = dialog->oidTableView->model()->index(1, 1);
    const QRect rect = dialog->oidTableView->visualRect(cell);
    PaintRecorder recorder;
    QTest::qWait(100);
    dialog->oidTableView->viewport()->installEventFilter(&recorder);
    m_snmp->OnWorker([this, contact] {
        m_f->items.SetPropertyByUID(MorvaskFixture::Device, contact, "trapped");
        emit m_snmp->Trap(MorvaskFixture::Device, contact);
    });
    QTRY_VERIFY(recorder.painted.contains(rect.center()));
    QCOMPARE(cell.data().toString(), QStringLiteral("trapped"));
    dialog->oidTableView->viewport()->removeEventFilter(&recorder);
}

void TestMorvaskDialog::deviceDeletedWhileOpen()
{
    CApparatureDialog* dialog = Open(false, 0);
    QVERIFY(Read(dialog));
    QVERIFY(dialog->isVisible());
    m_f->items.RemoveDevice(MorvaskFixture::Device);
    QTRY_VERIFY(!m_dialog);
}

void TestMorvaskDialog::deviceDeletedDuringRead()
{
    m_snmp->walkResults = {Silent};
    CApparatureDialog* dialog = Open(false, 0);
    QTimer::singleShot(100, [this] { m_f->items.RemoveDevice(MorvaskFixture::Device); });
    dialog->ShowAndRead();
    QTRY_VERIFY(!m_dialog);
    QCOMPARE(m_snmp->CallsOf("StartAsyncReadNext").size(), 1);
    QCOMPARE(m_snmp->CallsOf("StopAsyncReadNext").size(), 1);
}

void TestMorvaskDialog::closeDuringRead_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("stops");
    QTest::newRow("walk") << QStringLiteral("walk") << 1;
    QTest::newRow("instance's GET") << QStringLiteral("get") << 0;
    QTest::newRow("ordering the values") << QStringLiteral("fill") << 0;
}

// A close while the first read waits for the device, or while its values are ordered on
// another thread, deletes the dialog; the device's data may go right after.
void TestMorvaskDialog::closeDuringRead()
{
    QFETCH(QString, step);
    QFETCH(int, stops);
    const QString contact = QStringLiteral("1.3.6.1.2.1.1.4.0");
    if (step == QLatin1String("fill")) {
        // Enough values that their ordering is still under way when the dialog goes.
        QMap<QString, QVariant> values;
        for (int i = 1; i <= 50000; ++i)
            values.insert(QStringLiteral("1.3.6.1.2.1.1.4.0.%1").arg(i), QStringLiteral("x"));
        m_f->Store(values);
    }
    m_snmp->walkResults = {step == QLatin1String("walk") ? Silent : (step == QLatin1String("get") ? Empty : 0)};
    m_snmp->getResults = {Silent};
    CApparatureDialog* dialog = Open(false, 0, {contact});
    QSignalSpy shown(dialog, &CApparatureDialog::ReadShown);
    const auto closeSoon = [dialog] { QMetaObject::invokeMethod(dialog, &QWidget::close, Qt::QueuedConnection); };
    if (step == QLatin1String("walk"))
        connect(m_snmp, &ScriptedSnmp::WalkStarted, dialog, closeSoon);
    else if (step == QLatin1String("get"))
        m_snmp->afterStart = closeSoon;
    else
        // After the dialog's own handling of the walk's end, which starts the ordering.
        connect(m_snmp, &FakeSnmp::AsyncReadNextDone, dialog, closeSoon);
    dialog->ShowAndRead();
    QTRY_VERIFY(!m_dialog);
    m_snmp->afterStart = nullptr;
    QCOMPARE(shown.count(), 0);
    QCOMPARE(m_snmp->CallsOf("StopAsyncReadNext").size(), stops);
}

CApparatureDialog* TestMorvaskDialog::OpenKind(const QString& kind)
{
    const bool walk = kind == QLatin1String("walk");
    const bool refreshing = kind == QLatin1String("refreshing");
    m_f->AddDevice(Roots);
    m_dialog = new CApparatureDialog(&m_f->kernel, MorvaskFixture::Device, nullptr, !refreshing, refreshing, walk,
                                     !refreshing, refreshing ? Roots : QStringList(), true, refreshing ? 1 : 0);
    return m_dialog;
}

bool TestMorvaskDialog::RefreshNeedingRescue(CApparatureDialog* dialog)
{
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, this, [&] {
        rescued = true;
        m_snmp->OnWorker([this] { emit m_snmp->AsyncReadNextDone(MorvaskFixture::Device, 0); });
    });
    rescue.start(5000);
    return !Refresh(dialog) || rescued;
}

void TestMorvaskDialog::escapeCloses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("read") << QStringLiteral("read");
    QTest::newRow("walk") << QStringLiteral("walk");
    QTest::newRow("refreshing") << QStringLiteral("refreshing");
}

void TestMorvaskDialog::escapeCloses()
{
    QFETCH(QString, kind);
    CApparatureDialog* dialog = OpenKind(kind);
    QVERIFY(Read(dialog));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const int walks = WalksOf(MorvaskFixture::Device);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QTRY_VERIFY(!m_dialog);
    // Gone for good: a refreshing dialog walks the device no more, while one of the same
    // period on another device refreshes twice.
    QVERIFY(WitnessRefreshes(2));
    QCOMPARE(WalksOf(MorvaskFixture::Device), walks);
}

void TestMorvaskDialog::escapeIgnoredDuringRefresh()
{
    CApparatureDialog* dialog = OpenKind(QStringLiteral("refreshing"));
    QVERIFY(Read(dialog));
    m_snmp->walkResults = {Silent};
    bool visibleAfterEscape = false;
    QTimer::singleShot(100, dialog, [&] {
        QTest::keyClick(dialog, Qt::Key_Escape);
        visibleAfterEscape = dialog->isVisible();
        m_snmp->OnWorker([this] { emit m_snmp->AsyncReadNextDone(MorvaskFixture::Device, 1); });
    });
    QVERIFY(Refresh(dialog));
    QVERIFY(visibleAfterEscape);
    QVERIFY(m_dialog);
    QVERIFY(dialog->isVisible());
}

void TestMorvaskDialog::escapeCancelsFirstRead()
{
    m_snmp->walkResults = {0, Silent, 0};
    CApparatureDialog* dialog = Open(false, 0);
    QTimer escaper;
    connect(&escaper, &QTimer::timeout, this, [&] {
        auto* progress = dialog->findChild<QProgressDialog*>();
        if (progress && progress->isVisible() && m_snmp->CallsOf("StartAsyncReadNext").size() == 2) {
            escaper.stop();
            QTest::keyClick(progress, Qt::Key_Escape);
        }
    });
    escaper.start(20);
    QTimer rescue;
    bool rescued = false;
    connect(&rescue, &QTimer::timeout, this, [&] {
        rescued = true;
        m_snmp->OnWorker([this] { emit m_snmp->AsyncReadNextDone(MorvaskFixture::Device, 0); });
    });
    rescue.start(5000);
    QVERIFY(Read(dialog));
    QVERIFY(!rescued);
    QCOMPARE(m_snmp->CallsOf("StartAsyncReadNext").size(), 2);
    QCOMPARE(m_snmp->CallsOf("StopAsyncReadNext").size(), 1);
    QVERIFY(dialog->isVisible());
}

void TestMorvaskDialog::refreshCancelled()
{
    CApparatureDialog* dialog = OpenKind(QStringLiteral("refreshing"));
    QVERIFY(Read(dialog));
    m_snmp->walkResults = {0, Silent, 0};
    // A refresh that takes long offers the same cancel as the first read.
    QTimer canceller;
    connect(&canceller, &QTimer::timeout, this, [&] {
        auto* progress = dialog->findChild<QProgressDialog*>();
        if (progress && progress->isVisible()) {
            canceller.stop();
            QCOMPARE(progress->windowTitle(), QStringLiteral("Чтение данных"));
            progress->cancel();
        }
    });
    canceller.start(20);
    QVERIFY(!RefreshNeedingRescue(dialog));
    QCOMPARE(m_snmp->CallsOf("StartAsyncReadNext").size(), 5);
    QCOMPARE(m_snmp->CallsOf("StopAsyncReadNext").size(), 1);
    QVERIFY(dialog->closeBtn->isEnabled());
    QVERIFY(dialog->refreshBtn->isEnabled());
    QVERIFY(!dialog->findChild<QProgressDialog*>());
    // Cancelled, not closed: the dialog stays and keeps its period.
    QTRY_COMPARE_WITH_TIMEOUT(m_snmp->CallsOf("StartAsyncReadNext").size(), 8, 3000);
}

void TestMorvaskDialog::programClosingEndsRefresh()
{
    CApparatureDialog* dialog = OpenKind(QStringLiteral("refreshing"));
    QVERIFY(Read(dialog));
    m_snmp->walkResults = {Silent};
    // The service drops the walk when the program closes: no answer ever comes.
    QTimer::singleShot(200, this, [this] { m_f->kernel.closing = true; });
    QVERIFY(!RefreshNeedingRescue(dialog));
    QCOMPARE(m_snmp->CallsOf("StartAsyncReadNext").size(), 4);
    QVERIFY(dialog->close());
    // No refresh follows, while a dialog of the same period on another device, opened
    // with the program no longer closing so that it refreshes, does so twice.
    m_f->kernel.closing = false;
    QVERIFY(WitnessRefreshes(2));
    QCOMPARE(WalksOf(MorvaskFixture::Device), 4);
}

void TestMorvaskDialog::listColumnsFit()
{
    // A long list whose longest name comes last, far from the rows in view, a value far
    // wider than the dialog and one of three lines, also far from the view.
    const QString column = QStringLiteral("1.3.6.1.2.1.2.2.1.2");
    QMap<QString, QVariant> values;
    for (int i = 1; i <= 1200; ++i)
        values.insert(column + QLatin1Char('.') + QString::number(i), QStringLiteral("port %1").arg(i));
    const QString last = column + QStringLiteral(".999999999.999999999.999999999");
    values.insert(last, QStringLiteral("last"));
    values.insert(column + QStringLiteral(".1"), QString(400, QLatin1Char('x')));
    const QString lines = column + QStringLiteral(".1100");
    values.insert(lines, QStringLiteral("Cisco IOS Software\nTechnical Support\nCompiled Mon"));
    m_f->Store(values);
    CApparatureDialog* dialog = Open(false, 0, {column});
    QVERIFY(Read(dialog));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTableView* view = dialog->oidTableView;
    const QAbstractItemModel* model = view->model();
    const QString lastName = model->index(model->rowCount() - 1, 0).data().toString();
    QVERIFY(lastName.endsWith(QStringLiteral(".999999999.999999999.999999999")));
    // The names are measured a slice at a time once the list shows.
    QTRY_VERIFY2(view->fontMetrics().horizontalAdvance(lastName) < view->columnWidth(0), qPrintable(lastName));
    // The value column and its title stay in view.
    const QHeaderView* header = view->horizontalHeader();
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Значение"));
    QVERIFY(header->sectionViewportPosition(1) + header->sectionSize(1) <= header->viewport()->width());
    // Rows are one line high, but the value of three lines has the room of three.
    const auto* list = qobject_cast<const COidVectorModel*>(model);
    QVERIFY(list);
    const int linesRow = list->IndexOfOid(lines, 1).row();
    const int oneLine = view->rowHeight(linesRow - 1);
    QVERIFY(oneLine < 2 * view->fontMetrics().lineSpacing());
    QVERIFY(oneLine >= view->fontMetrics().height());
    QTRY_VERIFY(view->rowHeight(linesRow) >= 3 * view->fontMetrics().lineSpacing());
    QCOMPARE(view->rowHeight(linesRow + 1), oneLine);

    // A cut value shows whole as its tool tip; a value shown whole has none.
    const auto* tips = view->findChild<ElidedCellToolTip*>();
    QVERIFY(tips);
    const QModelIndex wide = list->IndexOfOid(column + QStringLiteral(".1"), 1);
    view->scrollTo(wide);
    QCOMPARE(tips->CutText(view->visualRect(wide).center()), QString(400, QLatin1Char('x')));
    const QModelIndex narrow = list->IndexOfOid(column + QStringLiteral(".2"), 1);
    QCOMPARE(tips->CutText(view->visualRect(narrow).center()), QString());
}

// A name far longer than the others takes no more than half of the list, or than 48
// characters: the values keep the room, and the cut name shows whole as its tool tip.
void TestMorvaskDialog::longNamesLeaveTheValuesRoom()
{
    const QString column = QStringLiteral("1.3.6.1.2.1.2.2.1.2");
    QStringList parts;
    for (int i = 0; i < 40; ++i)
        parts.append(QStringLiteral("123456789"));
    const QString longest = column + QLatin1Char('.') + parts.join(QLatin1Char('.'));
    const QString description = QStringLiteral("Linux vm 6.1.0 x86_64");
    m_f->Store({{longest, description}, {column + QStringLiteral(".1"), description}});
    CApparatureDialog* dialog = Open(false, 0, {column});
    QVERIFY(Read(dialog));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTableView* view = dialog->oidTableView;
    const auto* list = qobject_cast<const COidVectorModel*>(view->model());
    QVERIFY(list);
    const QModelIndex name = list->IndexOfOid(longest, 0);
    QTRY_VERIFY(view->columnWidth(0) > view->fontMetrics().horizontalAdvance(QStringLiteral("IF-MIB::ifDescr.1")));
    QVERIFY2(view->columnWidth(0) <= qMax(view->viewport()->width() / 2,
                                          view->fontMetrics().horizontalAdvance(QString(48, QLatin1Char('x')))),
             qPrintable(QStringLiteral("%1 of %2").arg(view->columnWidth(0)).arg(view->viewport()->width())));
    // The value beside the short name shows whole.
    const QModelIndex value = list->IndexOfOid(column + QStringLiteral(".1"), 1);
    QVERIFY(view->fontMetrics().horizontalAdvance(description) < view->visualRect(value).width());
    const auto* tips = view->findChild<ElidedCellToolTip*>();
    QVERIFY(tips);
    QCOMPARE(tips->CutText(view->visualRect(name).center()), name.data().toString());
    QCOMPARE(tips->CutText(view->visualRect(value).center()), QString());
}

QTEST_MAIN(TestMorvaskDialog)
#include "tst_morvaskdialog.moc"
