/*
 * Checks the staged MIB modules by loading them through CSettings and CSMIData from a private copy
 * of the program folder. It lints each file with the external smilint program, then queries names,
 * OIDs, ranges and enumerations, and builds the OID tree to see which event types come out. One
 * database serves all the tests, so a test that loads other modules has to put the preloaded set
 * back. The expected OIDs are written out by hand, so a module that is missing or no longer
 * resolves shows up as a failed comparison.
 */
#include "COidTreeModel.h"
#include "CSMIData.h"
#include "CSettings.h"
#include "FakeKernel.h"
#include "MibTrapCollector.h"
#include "QuaxelBuildConfig.h"
#include "TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// The MIB modules of the installation, as staged beside the program, loaded as a fresh
// program loads them: its own module file, and what that module imports.
class TestShippedMibs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void noLibsmiErrors();
    void modulesLoad();
    void builtInEventsResolve_data();
    void builtInEventsResolve();
    void genericNotificationsResolve_data();
    void genericNotificationsResolve();
    void examplesRenderAndResolve();
    void builtInEventsAreOneGroup();
    void standardNamesOutOfTheBox();
    void tunnelTypes();

private:
    QString m_mibs;
    QStringList m_searchPaths;
    QStringList m_preloaded;
    CSMIData* m_mib = nullptr;
    FakeKernel m_kernel;
};

void TestShippedMibs::initTestCase()
{
    // A fresh program folder: the staged MIB folders and nothing the operator added.
    const QString program = TestPaths::Scratch() + "/fresh";
    for (const char* folder : {"iana", "ietf", "irtf", "tubs", "custom"}) {
        const QString from = TestPaths::StageDir() + "/MIBs/" + folder;
        const QString to = program + "/MIBs/" + folder;
        QVERIFY(QDir().mkpath(to));
        // QFile::copy does not overwrite, so a file left in the scratch folder by an earlier run
        // makes the setup fail here.
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QVERIFY(QFile::copy(from + '/' + name, to + '/' + name));
    }
    // The variable must be set before CSettings is created, as the folders and module files read
    // from it below are expected to lie under this copy.
    qputenv("QUAXEL_PROGRAM_DIR", QFile::encodeName(program));
    m_mibs = program + "/MIBs/";
    CSettings settings;
    m_searchPaths = settings.GetMIBSearchFolders();
    m_preloaded = settings.GetPreloadedMIBFiles();
    // Exactly one module file is preloaded. The standard modules the tests ask for have to come in
    // through its imports.
    QCOMPARE(m_preloaded, QStringList{m_mibs + "custom/ZELVANE-SOFTWARE-MIB.mib"});
    m_mib = new CSMIData;
    // The search folders go in before LoadModules, because imports are looked up there while the
    // file is being loaded.
    m_mib->SetSearchFolders(m_searchPaths);
    // What the program loads when it starts a new configuration.
    QVERIFY(m_mib->LoadModules({}, m_preloaded));
    QCOMPARE(m_mib->GetFileStatuses().value(0).state, MibFileStatus::Loaded);
    m_kernel.smiData = m_mib;
}

void TestShippedMibs::cleanupTestCase()
{
    delete m_mib;
}

void TestShippedMibs::noLibsmiErrors()
{
    // What libsmi says about the standard base modules' own text (it reads the
    // application types' ranges against its INTEGER and asks for a size on a PhysAddress
    // index): the standard texts give the same.
    const QList<QPair<QString, QString>> inherent = {
        {"SNMPv2-SMI", "range limit exceeds underlying basetype"},
        {"SNMPv2-SMI", "range limits must be `lower-bound .. upper-bound'"},
        {"RFC1155-SMI", "range limit exceeds underlying basetype"},
        {"IF-MIB", "index element `ifRcvAddressAddress' of row `ifRcvAddressEntry' must have a size restriction"}};
    // Takes a line such as "/x/IF-MIB:12: [3] text" apart into path, severity and message. The
    // first group is greedy, so colons inside the path do no harm.
    static const QRegularExpression line(R"(^(.*):\d+: \[(\d)\] (.*)$)");

    QStringList files;
    for (const QString& folder : m_searchPaths) {
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
            files.append(info.absoluteFilePath());
    }
    // Without a lower limit, wrong or empty search folders would give an empty list and the loop
    // below would pass without linting anything.
    QVERIFY(files.size() >= 10);
    for (const QString& file : files) {
        QProcess smilint;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // smilint is a separate process and knows nothing of SetSearchFolders, so it gets the same
        // folders through its environment.
        environment.insert("SMIPATH", m_searchPaths.join(':'));
        smilint.setProcessEnvironment(environment);
        // Messages may arrive on either output channel, and reading both as one keeps any from
        // being missed.
        smilint.setProcessChannelMode(QProcess::MergedChannels);
        // The -s option prints the severity in brackets, which the expression above relies on, and
        // -l 3 sets how minor a problem may be and still be reported.
        smilint.start("smilint", {"-l", "3", "-s", file});
        QVERIFY2(smilint.waitForFinished(30000), qPrintable(file));
        const QString output = QString::fromLocal8Bit(smilint.readAll());
        for (const QString& message : output.split('\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = line.match(message);
            // Output in another form fails the test instead of being skipped, so a message that is
            // not a lint line cannot go unnoticed.
            QVERIFY2(match.hasMatch(), qPrintable(message));
            // The module is taken from the path in the message, since linting one file can also
            // report on a module it imports.
            const QString module = QFileInfo(match.captured(1)).fileName();
            // Module and text must match as a pair: a text accepted for SNMPv2-SMI is still a
            // failure in another module.
            QVERIFY2(inherent.contains({module, match.captured(3)}), qPrintable(message));
        }
    }
}

void TestShippedMibs::modulesLoad()
{
    QStringList modules;
    m_mib->GetLoadedModules(&modules);
    // Only the last of these is named in the preloaded list; the others show that imports were
    // followed.
    for (const char* name :
         {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "IF-MIB", "IANAifType-MIB", "ZELVANE-SOFTWARE-MIB"}) {
        QVERIFY2(modules.contains(name), name);
    }
    QCOMPARE(m_mib->GetValueKind("ifType.1"), 3);
    QMap<int, QString> types;
    m_mib->GetEnumValues("ifType", &types);
    QCOMPARE(types.value(6), QString("ethernetCsmacd"));
    QCOMPARE(types.value(24), QString("softwareLoopback"));
}

void TestShippedMibs::builtInEventsResolve_data()
{
    // clang-format off
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("number");
    const char* events[] = {"Information",          "PollBad",          "PollGood",
                            "SnmpCantOpenTrapPort", "SnmpGetError",     "SnmpGetNextError",
                            "SnmpGetNextTimeout",   "SnmpGetTimeout",   "SnmpSetError",
                            "SnmpSetTimeout",       "SnmpTrapError",    "SnmpUnknownTrap"};
    // The array order is the numbering: the first name gets 1 and the last gets 12. A name
    // inserted in the middle would shift the OIDs expected for all that follow.
    int number = 1;
    for (const char* event : events) {
        const QString identifier = QString("zelvaneQuaxelEvent") + event;
        QTest::newRow(qPrintable(identifier)) << identifier << number++;
    }
    // clang-format on
}

void TestShippedMibs::builtInEventsResolve()
{
    QFETCH(QString, identifier);
    QFETCH(int, number);
    // For "PollBad", second in the list, this gives the enterprise OID followed by .1.0.2.
    const QString oid = QString(QUAXEL_ENTERPRISE_OID) + ".1.0." + QString::number(number);
    QCOMPARE(m_mib->ResolveOid(identifier, QString()), oid);
    // A numeric OID must come back unchanged, so callers can pass either form.
    QCOMPARE(m_mib->ResolveOid(oid, QString()), oid);
    MibNodeInfo info;
    m_mib->GetNodeInfo(oid, &info);
    QCOMPARE(info.name, identifier);
    QCOMPARE(info.kind, QString("Notification"));
}

void TestShippedMibs::genericNotificationsResolve_data()
{
    // clang-format off
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("oid");
    QTest::newRow("coldStart") << "coldStart" << "1.3.6.1.6.3.1.1.5.1";
    QTest::newRow("warmStart") << "warmStart" << "1.3.6.1.6.3.1.1.5.2";
    QTest::newRow("linkDown") << "linkDown" << "1.3.6.1.6.3.1.1.5.3";
    QTest::newRow("linkUp") << "linkUp" << "1.3.6.1.6.3.1.1.5.4";
    QTest::newRow("authenticationFailure") << "authenticationFailure" << "1.3.6.1.6.3.1.1.5.5";
    // clang-format on
}

void TestShippedMibs::genericNotificationsResolve()
{
    QFETCH(QString, identifier);
    QFETCH(QString, oid);
    QCOMPARE(m_mib->ResolveOid(identifier, QString()), oid);
}

void TestShippedMibs::examplesRenderAndResolve()
{
    // The instance part is dropped: sysDescr.0 and its numeric form both give the OID of the
    // object itself. RenderName below does the reverse and keeps the instance.
    QCOMPARE(m_mib->GetNumericOid("sysDescr.0"), QString("1.3.6.1.2.1.1.1"));
    QCOMPARE(m_mib->GetNumericOid("1.3.6.1.2.1.1.1.0"), QString("1.3.6.1.2.1.1.1"));
    QCOMPARE(m_mib->RenderName("1.3.6.1.2.1.1.3.0", false), QString("sysUpTime.0"));
    QCOMPARE(m_mib->RenderName("1.3.6.1.2.1.2.2.1.2.3", false), QString("ifDescr.3"));
    // The flag puts the module name in front of the same result.
    QCOMPARE(m_mib->RenderName("1.3.6.1.2.1.2.2.1.2.3", true), QString("IF-MIB::ifDescr.3"));
    // The name is found although the module given is the older RFC1213-MIB and not SNMPv2-MIB,
    // which supplies these objects in the loaded set.
    QCOMPARE(m_mib->ResolveOid("sysObjectID", "RFC1213-MIB"), QString("1.3.6.1.2.1.1.2"));
    // Both start at 1, which is neither expected limit, so a GetRange that writes nothing cannot
    // pass.
    int min = 1;
    int max = 1;
    m_mib->GetRange("sysDescr.0", &min, &max);
    QCOMPARE(min, 0);
    QCOMPARE(max, 255);
    QCOMPARE(m_mib->GetValueKind("ifHCInOctets.1"), 0);
    QCOMPARE(m_mib->GetValueKind("ifPhysAddress.1"), 1);
    SnmpValue binding;
    QCOMPARE(m_mib->ValueToVarbind("1.3.6.1.2.1.1.4.0", "admin", &binding), 0);
    QCOMPARE(binding.asnType, int(SnmpValue::OctetString));
}

void TestShippedMibs::builtInEventsAreOneGroup()
{
    MibTrapCollector collector(&m_kernel);
    // The model is built only for its effect on the collector, which gets the whole tree during
    // construction.
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    const QStringList events = collector.GetTypesByGroup().value("zelvaneQuaxelEventsGroup");
    // This matches the twelve events in the table above. It also guards the loop that follows,
    // which would check nothing if the group were missing.
    QCOMPARE(events.size(), 12);
    for (const QString& event : events)
        QVERIFY(event.startsWith("zelvaneQuaxelEvent"));
}

void TestShippedMibs::standardNamesOutOfTheBox()
{
    QCOMPARE(m_mib->GetNumericOid("sysDescr.0"), QString("1.3.6.1.2.1.1.1"));
    QVERIFY(m_mib->IsWritable("sysContact.0"));
    QCOMPARE(m_mib->RenderName("1.3.6.1.2.1.1.4.0", false), QString("sysContact.0"));
    QCOMPARE(m_mib->RenderName("1.3.6.1.2.1.2.2.1.2.3", false), QString("ifDescr.3"));
    QMap<int, QString> states;
    m_mib->GetEnumValues("ifOperStatus", &states);
    QCOMPARE(states.value(1), QString("up"));
    QCOMPARE(states.value(2), QString("down"));
    QCOMPARE(states.value(7), QString("lowerLayerDown"));

    // The modules loaded by import are in the tree and give event types.
    MibTrapCollector collector(&m_kernel);
    COidTreeModel model(&m_kernel, "1.3.6.1", &collector);
    QModelIndex index = model.index(0, 0);
    // Each entry is a child of the one before, so the walk goes down one level per step, and a
    // missing level is reported by its OID.
    for (const char* oid :
         {"1.3.6.1.2", "1.3.6.1.2.1", "1.3.6.1.2.1.2", "1.3.6.1.2.1.2.2", "1.3.6.1.2.1.2.2.1", "1.3.6.1.2.1.2.2.1.2"}) {
        // Rows exist only after a fetch, so each level has to be fetched before its children can
        // be searched.
        if (model.canFetchMore(index))
            model.fetchMore(index);
        QModelIndex child;
        for (int row = 0; row < model.rowCount(index) && !child.isValid(); ++row) {
            if (model.OidOfIndex(model.index(row, 0, index)) == oid)
                child = model.index(row, 0, index);
        }
        QVERIFY2(child.isValid(), oid);
        index = child;
    }
    QCOMPARE(model.data(index).toString(), QString("ifDescr (1.3.6.1.2.1.2.2.1.2)"));
    QStringList types;
    // The groups are flattened because only the presence of the event types matters here, not
    // which group took them.
    for (const QStringList& group : collector.GetTypesByGroup())
        types += group;
    for (const char* type : {"linkDown", "linkUp", "coldStart", "zelvaneQuaxelEventPollBad"})
        QVERIFY2(types.contains(type), type);
}

void TestShippedMibs::tunnelTypes()
{
    const QString fixture = TestPaths::SourceDir() + "/tests/app/kernel/mibs/QUAXEL-TUNNEL-TEST-MIB.mib";
    // The fixture is added to the preloaded files rather than loaded alone, so the call names the
    // full set of modules wanted.
    QVERIFY(m_mib->LoadModules({}, m_preloaded + QStringList{fixture}));
    QMap<int, QString> types;
    m_mib->GetEnumValues("testTunnelType", &types);
    // The values are already copied into the local map, so the shared database can be restored
    // first. A failed comparison leaves the function at once, and restoring after it would then be
    // skipped.
    QVERIFY(m_mib->LoadModules({}, m_preloaded));
    QCOMPARE(types.value(17), QString("dsLite"));
    QCOMPARE(types.value(18), QString("aplusp"));
}

QTEST_MAIN(TestShippedMibs)
#include "tst_shippedmibs.moc"
