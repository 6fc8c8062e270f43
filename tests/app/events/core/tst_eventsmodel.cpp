/*
 * Exercises an event-type tree model through its public calls. The tests shape the tree with
 * RebuildTree, then compare what comes back through item indexes, lookups by name or OID, and the
 * events that reach a recording sink. Qt Test runs init before and cleanup after each test
 * function and each data row, so the model, kernel, resolver and sink start afresh every time. The
 * expected Russian texts are what the model gives with no translator installed; the language test
 * installs one and removes it again. The last two tests raise events from a second thread to check
 * how ProcessEvent behaves while the tree is busy.
 */
#include "CEventsModel.h"
#include "EventTestDoubles.h"
#include "EventTypeEntry.h"
#include "FakeKernel.h"
#include "FakeSMIData.h"
#include "TestWorker.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

// In QMap key order this Cyrillic name comes after Latin ones such as "G", so a test that finds it
// in row 0 shows that the model places it first itself.
const QString kUngrouped = QStringLiteral("Без группировки");
const QString kLinkDownOid = QStringLiteral("1.3.6.1.6.3.1.1.5.3");
const QString kLinkUpOid = QStringLiteral("1.3.6.1.6.3.1.1.5.4");
const QString kColdStartOid = QStringLiteral("1.3.6.1.6.3.1.1.5.1");

// Runs a hook the first time the MIB is asked on the given thread.
class HookedSMIData : public FakeSMIData
{
public:
    // Runs inside ResolveOid, that is, in the middle of whatever model call needed the name
    // resolved.
    std::function<void()> hook;
    // Must be set together with the hook: while it is null, no running thread matches and the hook
    // stays unused.
    QThread* hookThread = nullptr;

    QString ResolveOid(QString name, QString module) override
    {
        // The exchange empties the hook before it runs, so a nested ResolveOid cannot start it
        // again, and a thread started by the hook already finds it empty.
        if (hook && QThread::currentThread() == hookThread)
            std::exchange(hook, nullptr)();
        return FakeSMIData::ResolveOid(name, module);
    }
};

} // namespace

// Qt Test finds the tests through the private slots. A slot with the _data suffix fills the table
// for its namesake, which then runs once per row and reads the columns with QFETCH.
class TestEventsModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshModel();
    void itemModelAcrossRebuilds();
    void treeShape();
    void findByNameAndOid_data();
    void findByNameAndOid();
    void sameOidTwice();
    void unresolvedIdentifierIsNotIndexed();
    void getPropertiesLeavesRecordWhenNotFound();
    void setPropertiesByIdentifier();
    void storedTemplatesFollowLanguage_data();
    void storedTemplatesFollowLanguage();
    void rebuildRestoresDefaults();
    void dataRoles();
    void priorityNames_data();
    void priorityNames();
    void defaultLoggingRules_data();
    void defaultLoggingRules();
    void defaultPriorities_data();
    void defaultPriorities();
    void priorityAndMailingChangesMarkModified();
    void resetEventSettings();
    void mailingGroupMaintenance();
    void eventsDuringRebuild();
    void eventWhileTreeIsReadIsNotHeldBack();

private:
    CEventsModel* NewModel();

    // Kept as the derived type so that a test can set the hook; the model sees it only through the
    // kernel's smiData.
    HookedSMIData* m_smi = nullptr;
    FakeKernel* m_kernel = nullptr;
    RecordingEventSink* m_sink = nullptr;
    CEventsModel* m_model = nullptr;
};

void TestEventsModel::init()
{
    m_smi = new HookedSMIData;
    // linkDown and IF-MIB::linkDownAlias share one OID on purpose: a lookup by the alias can then
    // succeed only through the number, since no type is ever added under that name.
    m_smi->SetResolveTable({{QStringLiteral("linkDown"), kLinkDownOid},
                            {QStringLiteral("linkUp"), kLinkUpOid},
                            {QStringLiteral("coldStart"), kColdStartOid},
                            {QStringLiteral("IF-MIB::linkDownAlias"), kLinkDownOid}});
    m_kernel = new FakeKernel;
    m_kernel->smiData = m_smi;
    m_sink = new RecordingEventSink;
    m_model = new CEventsModel(m_kernel, m_sink);
}

void TestEventsModel::cleanup()
{
    // The model goes first because it was built with pointers to the sink and the kernel; the
    // kernel goes before the resolver it points to. The test owns all four.
    delete m_model;
    delete m_sink;
    delete m_kernel;
    delete m_smi;
}

// Without any RebuildTree call the model already holds the ungrouped group with the "default" type
// in it, and it counts as unmodified.
void TestEventsModel::freshModel()
{
    QCOMPARE(m_model->rowCount(), 1);
    const QModelIndex group = m_model->index(0, 0);
    QCOMPARE(group.data().toString(), kUngrouped);
    QCOMPARE(m_model->rowCount(group), 1);
    QCOMPARE(m_model->index(0, 0, group).data().toString(), QStringLiteral("default"));
    QCOMPARE(m_model->GetEventTypeNames(), QStringList{QStringLiteral("default")});
    QVERIFY(!m_model->IsModified());

    // The braces matter: with parentheses, record(QString(), QString()) would be read as a
    // function declaration. The first argument is the numeric OID, the second the identifier.
    EventTypeProperties record{QString(), QString()};
    QVERIFY(m_model->GetEventTypeProperties(QStringLiteral("default"), &record));
    QCOMPARE(record.identifier, QStringLiteral("default"));
    QCOMPARE(record.messageTemplate, QStringLiteral("Неизвестное событие"));
}

void TestEventsModel::itemModelAcrossRebuilds()
{
    // The tester checks the model's consistency now and again on the signals it emits, and reports
    // a violation as a failure of this test. The rebuilds below therefore need few comparisons of
    // their own.
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->RebuildTree(
        {{QStringLiteral("IF-MIB::linkNotificationsGroup"), {QStringLiteral("linkDown"), QStringLiteral("linkUp")}}});
    // Covers a group map that names the ungrouped group itself, and a group with no types at all.
    m_model->RebuildTree({{kUngrouped, {QStringLiteral("coldStart")}},
                          {QStringLiteral("A"), {QStringLiteral("linkDown")}},
                          {QStringLiteral("B"), {}}});
    // An empty map still leaves one row, the ungrouped group.
    m_model->RebuildTree({});
    QCOMPARE(m_model->rowCount(), 1);
}

void TestEventsModel::treeShape()
{
    // G comes first in the map's key order and linkUp stands before linkDown in its list. The
    // checks expect the ungrouped group moved to row 0, and the types inside G left in list order,
    // not sorted.
    m_model->RebuildTree({{QStringLiteral("G"), {QStringLiteral("linkUp"), QStringLiteral("linkDown")}},
                          {kUngrouped, {QStringLiteral("coldStart")}}});
    QCOMPARE(m_model->rowCount(), 2);
    const QModelIndex first = m_model->index(0, 0);
    QCOMPARE(first.data().toString(), kUngrouped);
    QCOMPARE(m_model->rowCount(first), 2);
    // The built-in type stays ahead of the types that the map adds to the ungrouped group.
    QCOMPARE(m_model->index(0, 0, first).data().toString(), QStringLiteral("default"));
    QCOMPARE(m_model->index(1, 0, first).data().toString(), QStringLiteral("coldStart"));
    const QModelIndex second = m_model->index(1, 0);
    QCOMPARE(second.data().toString(), QStringLiteral("G"));
    // Going down to a child and back up must give an index equal to the one it started from, row
    // and internal data included.
    QCOMPARE(m_model->index(1, 0, second).parent(), second);
    // The names follow the tree from top to bottom, so the ungrouped types come before those of G.
    QCOMPARE(m_model->GetEventTypeNames(), (QStringList{QStringLiteral("default"), QStringLiteral("coldStart"),
                                                        QStringLiteral("linkUp"), QStringLiteral("linkDown")}));
}

void TestEventsModel::findByNameAndOid_data()
{
    QTest::addColumn<QString>("identifier");
    // An empty string here means that nothing should be found.
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << QStringLiteral("linkDown") << QStringLiteral("linkDown");
    QTest::newRow("numeric OID") << kLinkDownOid << QStringLiteral("linkDown");
    QTest::newRow("qualified name") << QStringLiteral("IF-MIB::linkDownAlias") << QStringLiteral("linkDown");
    QTest::newRow("other type by OID") << kLinkUpOid << QStringLiteral("linkUp");
    QTest::newRow("default") << QStringLiteral("default") << QStringLiteral("default");
    QTest::newRow("not in the MIB") << QStringLiteral("noSuchTrap") << QString();
    // The resolver knows this OID, but the tree built by the test has no coldStart, so resolving
    // alone is not enough.
    QTest::newRow("in the MIB, not a type") << kColdStartOid << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestEventsModel::findByNameAndOid()
{
    QFETCH(QString, identifier);
    QFETCH(QString, expected);
    m_model->RebuildTree({{QStringLiteral("G"), {QStringLiteral("linkDown"), QStringLiteral("linkUp")}}});
    const EventTypeEntry* entry = m_model->FindEntry(identifier);
    // A null entry is turned into an empty string, so found and not found cases share one
    // comparison.
    QCOMPARE(entry ? entry->Properties().identifier : QString(), expected);
    // Filled with marker text so that a failed lookup that still wrote to the record would show
    // up.
    EventTypeProperties record(QStringLiteral("untouched"), QStringLiteral("untouched"));
    QCOMPARE(m_model->GetEventTypeProperties(identifier, &record), !expected.isEmpty());
    QCOMPARE(record.identifier, expected.isEmpty() ? QStringLiteral("untouched") : expected);
}

void TestEventsModel::sameOidTwice()
{
    m_smi->AddResolve(QStringLiteral("linkDownCopy"), kLinkDownOid);
    m_model->RebuildTree(
        {{QStringLiteral("A"), {QStringLiteral("linkDown")}}, {QStringLiteral("B"), {QStringLiteral("linkDownCopy")}}});
    // Default, linkDown and linkDownCopy: sharing an OID does not remove either type from the
    // tree.
    QCOMPARE(m_model->GetEventTypeNames().size(), 3);
    // The lookup by OID gives the type added last. Group A is handled before B, so linkDownCopy
    // takes the place of linkDown.
    QCOMPARE(m_model->FindEntry(kLinkDownOid)->Properties().identifier, QStringLiteral("linkDownCopy"));
}

// lostTrap is missing from the resolve table, so it gets no OID. It is still listed, but cannot be
// found even by its own name.
void TestEventsModel::unresolvedIdentifierIsNotIndexed()
{
    m_model->RebuildTree({{QStringLiteral("G"), {QStringLiteral("lostTrap")}}});
    QCOMPARE(m_model->GetEventTypeNames(), (QStringList{QStringLiteral("default"), QStringLiteral("lostTrap")}));
    // If types without an OID shared one index key, any other unresolved name would wrongly return
    // lostTrap; this guards against that.
    QVERIFY(!m_model->FindEntry(QStringLiteral("otherUnknownTrap")));
    QVERIFY(!m_model->FindEntry(QStringLiteral("lostTrap")));
}

void TestEventsModel::getPropertiesLeavesRecordWhenNotFound()
{
    EventTypeProperties record(QStringLiteral("9.9"), QStringLiteral("mine"));
    record.priority = 3;
    // The fresh tree has only "default", so the call must return false and leave both fields as
    // set above.
    QVERIFY(!m_model->GetEventTypeProperties(QStringLiteral("linkDown"), &record));
    QCOMPARE(record.identifier, QStringLiteral("mine"));
    QCOMPARE(record.priority, 3);
}

void TestEventsModel::setPropertiesByIdentifier()
{
    m_model->RebuildTree({{QStringLiteral("G"), {QStringLiteral("linkDown")}}});
    EventTypeProperties changed(kLinkDownOid, QStringLiteral("linkDown"));
    changed.priority = 6;
    changed.beep = true;
    // Written by OID and read back by name below, so both ways must lead to the same entry.
    m_model->SetEventTypeProperties(kLinkDownOid, &changed);
    m_model->SetEventTypeProperties(QStringLiteral("noSuchTrap"), &changed);
    // Covers both calls above: setting a type's properties does not raise the modified flag,
    // unlike setting priorities or mailing groups, and an unknown identifier is ignored.
    QVERIFY(!m_model->IsModified());
    EventTypeProperties got{QString(), QString()};
    QVERIFY(m_model->GetEventTypeProperties(QStringLiteral("linkDown"), &got));
    QCOMPARE(got.priority, 6);
    QVERIFY(got.beep);
}

void TestEventsModel::storedTemplatesFollowLanguage_data()
{
    // clang-format off
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // Qt Test stores plain literals streamed into a row as QString, so they fit the QString
    // columns.
    QTest::newRow("English default, Russian interface") << false << "linkDown" << "Interface $4 went down"
                                                        << "Отключился интерфейс $4";
    QTest::newRow("Russian default, English interface") << true << "linkDown" << "Отключился интерфейс $4"
                                                        << "Interface $4 went down";
    QTest::newRow("current language's default") << true << "linkDown" << "Interface $4 went down"
                                                 << "Interface $4 went down";
    QTest::newRow("the operator's own text") << true << "linkDown" << "Порт $4 упал" << "Порт $4 упал";
    // A text is translated only when it is the built-in one of that very type. The default for
    // another type counts as the operator's own text and stays as it is.
    QTest::newRow("another type's default") << true << "linkDown" << "Включился интерфейс $4"
                                            << "Включился интерфейс $4";
    QTest::newRow("no built-in template") << true << "linkUp2" << "Отключился интерфейс $4"
                                          << "Отключился интерфейс $4";
    QTest::newRow("unknown type") << true << "default" << "Неизвестное событие" << "Unknown event";
    // An empty template is a value in its own right and is not replaced with the type's default.
    QTest::newRow("empty stays empty") << true << "coldStart" << "" << "";
    // clang-format on
}

// A configuration made in one language, opened in another: the built-in texts read in the
// interface's language, shown and used alike.
void TestEventsModel::storedTemplatesFollowLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, identifier);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // A program folder with the shipped languages: English files, Russian in the sources.
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("Languages/en")));
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("Languages/ru")));
    const QString englishFile = program.filePath(QStringLiteral("Languages/en/quaxel_en.qm"));
    // ENGLISH_QM must name a compiled translation file; without it the copy fails and so does
    // every row.
    QVERIFY(QFile::copy(qEnvironmentVariable("ENGLISH_QM"), englishFile));
    qputenv("QUAXEL_PROGRAM_DIR", program.path().toLocal8Bit());
    QTranslator translator;
    // Loaded for the Russian rows too, but installed only for the English ones.
    QVERIFY(translator.load(englishFile));
    if (english)
        QCoreApplication::installTranslator(&translator);
    // A failing QVERIFY or QCOMPARE returns from the function at once, so the clean-up sits in a
    // guard. Declared after the translator, it runs before the translator is destroyed. Removing
    // one that was never installed does no harm.
    const auto restore = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&translator);
        qunsetenv("QUAXEL_PROGRAM_DIR");
    });

    m_smi->SetResolveTable({{QStringLiteral("linkDown"), kLinkDownOid},
                            {QStringLiteral("linkUp2"), kLinkUpOid},
                            {QStringLiteral("coldStart"), kColdStartOid}});
    // A model of its own, because init built m_model before the program folder and the translator
    // were in place.
    CEventsModel model(m_kernel, m_sink);
    model.RebuildTree(
        {{QStringLiteral("G"), {QStringLiteral("linkDown"), QStringLiteral("linkUp2"), QStringLiteral("coldStart")}}});
    EventTypeProperties record{QString(), QString()};
    // The record is read first so that only the template changes when it is written back.
    QVERIFY(model.GetEventTypeProperties(identifier, &record));
    record.messageTemplate = stored;
    model.SetEventTypeProperties(identifier, &record);
    QVERIFY(model.GetEventTypeProperties(identifier, &record));
    QCOMPARE(record.messageTemplate, expected);
    // The sink must receive the same text that the getter returned, so what is shown and what is
    // used cannot drift apart.
    model.ProcessEvent(identifier, {}, 0, QHostAddress());
    QCOMPARE(m_sink->LoggedEvents().constLast().properties.messageTemplate, expected);
}

void TestEventsModel::rebuildRestoresDefaults()
{
    const QMap<QString, QStringList> groups{{QStringLiteral("G"), {QStringLiteral("linkDown")}}};
    m_model->RebuildTree(groups);
    EventTypeProperties changed(kLinkDownOid, QStringLiteral("linkDown"));
    changed.priority = 6;
    m_model->FindEntry(QStringLiteral("linkDown"))->SetProperties(&changed, true);
    EventTypeProperties unknown(QString(), QStringLiteral("default"));
    unknown.beep = true;
    m_model->FindEntry(QStringLiteral("default"))->SetProperties(&unknown, true);

    m_model->RebuildTree(groups);
    // Priority 6 falls back to 1, the default for linkDown, since a rebuild does not carry over
    // the settings of the types in the map.
    QCOMPARE(m_model->FindEntry(QStringLiteral("linkDown"))->Properties().priority, 1);
    // The "default" entry is the exception: its settings survive the rebuild.
    QVERIFY(m_model->FindEntry(QStringLiteral("default"))->Properties().beep);
}

void TestEventsModel::dataRoles()
{
    m_model->RebuildTree({{QStringLiteral("G"), {QStringLiteral("linkDown")}}});
    // Row 1, because row 0 belongs to the ungrouped group even when the map does not mention it.
    const QModelIndex group = m_model->index(1, 0);
    const QModelIndex type = m_model->index(0, 0, group);
    QVERIFY(!group.data(Qt::EditRole).isValid());
    QVERIFY(type.data(Qt::EditRole).isValid());
    QVERIFY(!type.data(Qt::DecorationRole).isValid());
    // The model has a single column, so column 1 gives an invalid index, and asking for its data
    // gives an invalid value.
    QVERIFY(!m_model->index(0, 1).isValid());
    QVERIFY(!m_model->data(m_model->index(0, 1), Qt::DisplayRole).isValid());
    // Types are leaves: they have no child indexes and report zero rows.
    QVERIFY(!m_model->index(0, 0, type).isValid());
    QCOMPARE(m_model->rowCount(type), 0);
    QCOMPARE(m_model->flags(type), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(m_model->flags(QModelIndex()), Qt::NoItemFlags);

    // Pointers are compared, so the index must lead to the very entry that FindEntry returns, not
    // to an equal copy. Groups and the invalid index give null.
    QCOMPARE(CEventsModel::EntryFromIndex(type), m_model->FindEntry(QStringLiteral("linkDown")));
    QCOMPARE(CEventsModel::EntryFromIndex(m_model->index(0, 0, m_model->index(0, 0))),
             m_model->FindEntry(QStringLiteral("default")));
    QVERIFY(!CEventsModel::EntryFromIndex(group));
    QVERIFY(!CEventsModel::EntryFromIndex(QModelIndex()));
}

void TestEventsModel::priorityNames_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << QStringLiteral("0 - Информационный");
    QTest::newRow("1") << 1 << QStringLiteral("1 - Нормальный");
    QTest::newRow("2") << 2 << QStringLiteral("2 - Предупредительный");
    QTest::newRow("3") << 3 << QStringLiteral("3 - Малозначительный");
    QTest::newRow("4") << 4 << QStringLiteral("4 - Значительный");
    QTest::newRow("5") << 5 << QStringLiteral("5 - Серьезный");
    QTest::newRow("6") << 6 << QStringLiteral("6 - Критичный");
    // Values on either side of 0 to 6 share one fallback name, marked with a star in place of the
    // number.
    QTest::newRow("7") << 7 << QStringLiteral("* - Неизвестный");
    QTest::newRow("-1") << -1 << QStringLiteral("* - Неизвестный");
}

void TestEventsModel::priorityNames()
{
    QFETCH(int, priority);
    QFETCH(QString, name);
    QCOMPARE(m_model->GetPriorityName(priority), name);
}

void TestEventsModel::defaultLoggingRules_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("addMode");
    QTest::addColumn<bool>("confirmEarlier");
    QTest::addColumn<int>("confirmTypes");
    QTest::newRow("system") << 0 << 1 << false << 0;
    QTest::newRow("poll") << 1 << 2 << true << 2;
    QTest::newRow("two") << 2 << 1 << false << 0;
    QTest::newRow("user") << 3 << 0 << false << 0;
    // A policy outside 0 to 3 gets the same rules as policy 3.
    QTest::newRow("other") << 9 << 0 << false << 0;
}

void TestEventsModel::defaultLoggingRules()
{
    QFETCH(int, policy);
    QFETCH(int, addMode);
    QFETCH(bool, confirmEarlier);
    QFETCH(int, confirmTypes);
    const EventLoggingRules rules = m_model->GetDefaultLoggingRules(policy);
    QCOMPARE(rules.addMode, addMode);
    QCOMPARE(rules.confirmEarlier, confirmEarlier);
    QCOMPARE(rules.confirmTypes, confirmTypes);
    // Has no column in the table because it is true for every policy tried.
    QCOMPARE(rules.sameSourceOnly, true);
}

void TestEventsModel::defaultPriorities_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QColor>("item");
    QTest::addColumn<QColor>("line");
    // For priorities 0 and 1 the log line stays black while the item has a colour of its own; from
    // 2 to 6 both colours are the same.
    QTest::newRow("0") << 0 << 0 << QColor(0xAA, 0xAA, 0xAA) << QColor(Qt::black);
    QTest::newRow("1") << 1 << 0 << QColor(0x00, 0xFF, 0x00) << QColor(Qt::black);
    QTest::newRow("2") << 2 << 1 << QColor(0x00, 0x00, 0xC8) << QColor(0x00, 0x00, 0xC8);
    QTest::newRow("3") << 3 << 3 << QColor(0xAA, 0x00, 0xD5) << QColor(0xAA, 0x00, 0xD5);
    QTest::newRow("4") << 4 << 4 << QColor(0xC8, 0x64, 0x00) << QColor(0xC8, 0x64, 0x00);
    QTest::newRow("5") << 5 << 5 << QColor(0xC8, 0x00, 0x88) << QColor(0xC8, 0x00, 0x88);
    QTest::newRow("6") << 6 << 5 << QColor(0xC8, 0x00, 0x00) << QColor(0xC8, 0x00, 0x00);
    // A priority with no stored properties gives marker 0 and two invalid colours.
    QTest::newRow("none") << 7 << 0 << QColor() << QColor();
}

void TestEventsModel::defaultPriorities()
{
    QFETCH(int, priority);
    QFETCH(int, marker);
    QFETCH(QColor, item);
    QFETCH(QColor, line);
    const EventPriorityProperties properties = m_model->GetPriorityProperties(priority);
    QCOMPARE(properties.markerShape, marker);
    QCOMPARE(properties.itemColour, item);
    QCOMPARE(properties.logLineColour, line);
}

void TestEventsModel::priorityAndMailingChangesMarkModified()
{
    // The map replaces the whole set. After passing only priority 2, priority 3 reads marker 0
    // instead of its default 3.
    m_model->SetPriorityProperties({{2, {4, QColor(Qt::red), QColor(Qt::blue)}}});
    QVERIFY(m_model->IsModified());
    QCOMPARE(m_model->GetPriorityProperties(2).markerShape, 4);
    QCOMPARE(m_model->GetPriorityProperties(3).markerShape, 0);
    // Cleared so that the next check can only be satisfied by the mailing change.
    m_model->SetModified(false);
    m_model->SetMailingGroups({{QStringLiteral("ops"), MailingParams()}});
    QVERIFY(m_model->IsModified());
    QCOMPARE(m_model->GetMailingGroups().keys(), QStringList{QStringLiteral("ops")});

    // Putting the defaults in keeps priorities beyond the seven.
    m_model->SetPriorityProperties({{9, {2, QColor(Qt::red), QColor(Qt::blue)}}});
    m_model->SetDefaultPriorityProperties();
    QCOMPARE(m_model->GetPriorityProperties(9).markerShape, 2);
    QCOMPARE(m_model->GetPriorityProperties(6).markerShape, 5);
}

void TestEventsModel::resetEventSettings()
{
    m_model->SetPriorityProperties({{9, {2, QColor(Qt::red), QColor(Qt::blue)}}});
    m_model->SetMailingGroups({{QStringLiteral("ops"), MailingParams()}});
    EventTypeProperties unknown(QStringLiteral("1.2"), QStringLiteral("renamed"));
    unknown.priority = 5;
    unknown.beep = true;
    unknown.messageTemplate = QStringLiteral("mine");
    // The new identifier and OID do not change how this entry is found: "default" still leads to
    // it after the reset below.
    m_model->SetEventTypeProperties(QStringLiteral("default"), &unknown);
    // With the flag cleared first, the check after the reset shows that resetting does not raise
    // it.
    m_model->SetModified(false);

    m_model->ResetEventSettings();
    QVERIFY(!m_model->IsModified());
    QVERIFY(m_model->GetMailingGroups().isEmpty());
    // Unlike SetDefaultPriorityProperties, the reset also drops priorities beyond the built-in
    // ones, so 9 loses its marker 2 and reads 0.
    QCOMPARE(m_model->GetPriorityProperties(9).markerShape, 0);
    QCOMPARE(m_model->GetPriorityProperties(6).itemColour, QColor(0xC8, 0x00, 0x00));
    const EventTypeProperties& got = m_model->FindEntry(QStringLiteral("default"))->Properties();
    QCOMPARE(got.identifier, QStringLiteral("default"));
    QVERIFY(got.numericOid.isEmpty());
    QCOMPARE(got.priority, 0);
    QCOMPARE(got.messageTemplate, QStringLiteral("Неизвестное событие"));
    // The reset restores identifier, OID, priority and template of the default type, but leaves
    // beep as the test set it.
    QVERIFY(got.beep);
}

void TestEventsModel::mailingGroupMaintenance()
{
    m_model->RebuildTree(
        {{QStringLiteral("G"), {QStringLiteral("linkDown"), QStringLiteral("linkUp"), QStringLiteral("coldStart")}}});
    // Reads the record before writing it, so only the two mail fields change.
    auto set = [this](const QString& id, bool send, const QString& group) {
        EventTypeProperties record{QString(), QString()};
        QVERIFY(m_model->GetEventTypeProperties(id, &record));
        record.sendMail = send;
        record.mailingGroup = group;
        m_model->SetEventTypeProperties(id, &record);
    };
    // QVERIFY expands to a bare return, so it fits in the void lambda above but not in this one,
    // which returns a record.
    auto get = [this](const QString& id) {
        EventTypeProperties record{QString(), QString()};
        m_model->GetEventTypeProperties(id, &record);
        return record;
    };
    set(QStringLiteral("default"), true, QStringLiteral("old"));
    set(QStringLiteral("linkDown"), true, QStringLiteral("gone"));
    set(QStringLiteral("linkUp"), true, QString());
    set(QStringLiteral("coldStart"), false, QStringLiteral("quiet"));

    // A group counts as used when a type names it, even if that type, like coldStart here, has
    // sending switched off.
    QVERIFY(m_model->IsMailingGroupUsed(QStringLiteral("quiet")));
    QVERIFY(m_model->IsMailingGroupUsed(QStringLiteral("old")));
    QVERIFY(!m_model->IsMailingGroupUsed(QStringLiteral("nobody")));

    m_model->RenameMailingGroup(QStringLiteral("old"), QStringLiteral("new"));
    QCOMPARE(get(QStringLiteral("default")).mailingGroup, QStringLiteral("new"));
    QVERIFY(!m_model->IsMailingGroupUsed(QStringLiteral("old")));

    // Leaves out "gone", the group linkDown still refers to, so that the next step has something
    // to drop.
    m_model->SetMailingGroups({{QStringLiteral("new"), MailingParams()}, {QStringLiteral("quiet"), MailingParams()}});
    m_model->SetModified(false);
    // Four outcomes follow: default keeps its existing group, linkDown loses both the missing
    // group and the sending, linkUp stops sending because it names no group, and coldStart keeps
    // "quiet" with sending off. The modified flag stays down throughout.
    m_model->DropMissingMailingGroups();
    QVERIFY(!m_model->IsModified());
    QCOMPARE(get(QStringLiteral("default")).mailingGroup, QStringLiteral("new"));
    QVERIFY(get(QStringLiteral("default")).sendMail);
    QVERIFY(get(QStringLiteral("linkDown")).mailingGroup.isEmpty());
    QVERIFY(!get(QStringLiteral("linkDown")).sendMail);
    QVERIFY(!get(QStringLiteral("linkUp")).sendMail);
    QCOMPARE(get(QStringLiteral("coldStart")).mailingGroup, QStringLiteral("quiet"));
}

void TestEventsModel::eventsDuringRebuild()
{
    constexpr int kEvents = 300;
    constexpr int kHeldBeforeRebuildGoesOn = 20;
    QSemaphore raised;
    // Each event carries its number as a parameter so that the order can be checked later. The
    // semaphore is released only after ProcessEvent has returned.
    TestWorker worker([this, &raised] {
        for (int i = 0; i < kEvents; ++i) {
            m_model->ProcessEvent(QStringLiteral("linkDown"), {QString::number(i)}, 5, QHostAddress());
            raised.release();
        }
    });
    // While the rebuild holds the tree, let the worker raise a batch of events.
    m_smi->hookThread = QThread::currentThread();
    // Runs on the rebuilding thread from within ResolveOid. It waits until 20 calls of
    // ProcessEvent have returned, so those calls must set events aside instead of waiting for the
    // rebuild; otherwise the two threads would wait for each other forever.
    m_smi->hook = [&] {
        worker.Start();
        raised.acquire(kHeldBeforeRebuildGoesOn);
    };
    m_model->RebuildTree({{QStringLiteral("G"), {QStringLiteral("linkDown")}}});
    // The worker must be done before the log is read, as it may still be raising events after
    // RebuildTree returns.
    QVERIFY(worker.Wait(30000));

    const QList<RecordingEventSink::Logged> logged = m_sink->LoggedEvents();
    // None of the 300 events may be lost or logged twice, whether held back or handled directly.
    QCOMPARE(logged.size(), kEvents);
    for (int i = 0; i < kEvents; ++i) {
        // Events stay in the order raised across the switch from held to direct handling. The
        // passed parameter arrives at position 1, and position 0 reads as empty.
        QCOMPARE(logged.at(i).parameters.value(1).toString(), QString::number(i));
        // Every event, the held ones too, was dispatched against the rebuilt types.
        QCOMPARE(logged.at(i).properties.identifier, QStringLiteral("linkDown"));
        QCOMPARE(logged.at(i).parameters.value(0).toString(), QString());
    }
    // Events 0 to 19 were certainly raised during the rebuild, so the rebuilding thread must have
    // dispatched them. Later ones may come from either thread and are not checked.
    for (int i = 0; i < kHeldBeforeRebuildGoesOn; ++i)
        QCOMPARE(logged.at(i).thread, QThread::currentThread());
}

void TestEventsModel::eventWhileTreeIsReadIsNotHeldBack()
{
    // A reader of the types (the trap handling on another thread) holds the tree only
    // briefly: an event arriving meanwhile waits for it instead of being kept until the next
    // rebuild.
    m_model->TreeLock()->lock();
    TestWorker worker([this] { m_model->ProcessEvent(QStringLiteral("coldStart"), {}, 0, QHostAddress()); });
    worker.Start();
    // Gives the worker time to reach the lock while it is held. If it arrives later the test still
    // passes, so a slow machine causes no false failure.
    QTest::qWait(50);
    // Must come before Wait, since the worker cannot finish while this thread holds the lock.
    m_model->TreeLock()->unlock();
    QVERIFY(worker.Wait(30000));
    // No rebuild happens in this test, so an event kept for the next one would be missing here. It
    // also shows that an event whose type is not in the tree is still logged.
    QCOMPARE(m_sink->LoggedEvents().size(), 1);
}

// Creates a QCoreApplication without a GUI, which is enough for the event loop in qWait and for
// installing translators.
QTEST_GUILESS_MAIN(TestEventsModel)
#include "tst_eventsmodel.moc"
