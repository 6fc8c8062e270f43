/*
 * Checks how MibTrapCollector sorts notification names under groups, first from hand-written OID
 * sequences and then from the OIDs COidTreeModel passes on while it is built. The MIB database is
 * loaded once and shared through m_kernel. Each test makes its own collector, because the result
 * depends on the order of everything that collector was given before. Expected values are maps
 * from group name to a sorted list of names.
 */
#include "COidTreeModel.h"
#include "CSMIData.h"
#include "FakeKernel.h"
#include "MibFixture.h"
#include "MibTrapCollector.h"

#include <QtTest>

using namespace MibFixture;

using Groups = QMap<QString, QStringList>;

class TestMibTrapCollector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sequences_data();
    void sequences();
    void fromTheTree();
    void withoutMibDatabase();

private:
    CSMIData* m_mib = nullptr;
    FakeKernel m_kernel;
};

void TestMibTrapCollector::initTestCase()
{
    m_mib = new CSMIData;
    Load(m_mib);
    m_kernel.smiData = m_mib;
}

void TestMibTrapCollector::cleanupTestCase()
{
    // m_kernel still holds this pointer afterwards, so the delete has to wait until the last test
    // has run.
    delete m_mib;
}

void TestMibTrapCollector::sequences_data()
{
    // clang-format off
    const QString a = TestOid("0.1");
    const QString b = TestOid("0.2");
    const QString c = TestOid("0.3");
    const QString g = TestOid("2.1.1");  // lists A
    const QString h = TestOid("2.1.2");  // lists B and C
    const QString v1 = "1.3.6.1.4.1.99992.0.7";
    const QString noGroup = QString::fromUtf8("Без группировки");

    QTest::addColumn<QStringList>("oids");
    QTest::addColumn<Groups>("groups");
    // B goes under G although G lists only A, since a waiting notification is taken by whichever
    // group comes next. H then finds nothing left and gets no entry.
    QTest::newRow("before groups: the next group takes them")
        << QStringList{a, b, g, h} << Groups{{"testGroupG", {"testNotifA", "testNotifB"}}};
    // Once groups are known, membership decides: A goes back to G even though H was the last group
    // met.
    QTest::newRow("after their groups") << QStringList{g, h, a, b, c}
                                        << Groups{{"testGroupG", {"testNotifA"}},
                                                  {"testGroupH", {"testNotifB", "testNotifC"}}};
    // B follows G but is not listed there, so it waits for H.
    QTest::newRow("inside: between groups") << QStringList{g, b, h, a}
                                            << Groups{{"testGroupG", {"testNotifA"}}, {"testGroupH", {"testNotifB"}}};
    QTest::newRow("member never met") << QStringList{h, b}
                                      << Groups{{"testGroupH", {"testNotifB"}}};
    // With no group to take them, names end under the fallback heading, sorted although B came
    // first.
    QTest::newRow("no group at all") << QStringList{b, a} << Groups{{noGroup, {"testNotifA", "testNotifB"}}};
    QTest::newRow("met twice") << QStringList{a, a, g} << Groups{{"testGroupG", {"testNotifA"}}};
    QTest::newRow("smiv1 trap") << QStringList{v1} << Groups{{noGroup, {"testV1Trap"}}};
    QTest::newRow("other nodes and empty") << QStringList{"", TestOid("1.1"), "1.3.6.1", "7.7"} << Groups{};
    // clang-format on
}

void TestMibTrapCollector::sequences()
{
    QFETCH(QStringList, oids);
    QFETCH(Groups, groups);
    MibTrapCollector collector(&m_kernel);
    for (const QString& oid : oids)
        collector.AddOid(oid);
    QCOMPARE(collector.GetTypesByGroup(), groups);
}

void TestMibTrapCollector::fromTheTree()
{
    // The tree hands every node over after its children: the notifications below
    // testNotifs come before the groups below testConf; the SMIv1 trap and warmStart
    // are met before the next group, snmpBasicNotificationsGroup, which takes them.
    MibTrapCollector collector(&m_kernel);
    // Building the model is what feeds the collector, so the groups can be read straight
    // afterwards.
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    const Groups groups = collector.GetTypesByGroup();
    QCOMPARE(groups.value("testGroupG"), (QStringList{"testNotifA", "testNotifB", "testNotifC"}));
    QCOMPARE(groups.value("snmpBasicNotificationsGroup"),
             (QStringList{"authenticationFailure", "coldStart", "testV1Trap", "warmStart"}));
    QCOMPARE(groups.value("linkUpDownNotificationsGroup"), (QStringList{"linkDown", "linkUp"}));
    // Three entries in all means testGroupH has none: testGroupG came first and took B and C.
    QCOMPARE(groups.size(), 3);
}

void TestMibTrapCollector::withoutMibDatabase()
{
    // This kernel is never given a database, so AddOid has nothing to look the OID up in.
    FakeKernel bare;
    MibTrapCollector collector(&bare);
    collector.AddOid(TestOid("0.1"));
    QVERIFY(collector.GetTypesByGroup().isEmpty());
}

QTEST_GUILESS_MAIN(TestMibTrapCollector)
#include "tst_mibtrapcollector.moc"
