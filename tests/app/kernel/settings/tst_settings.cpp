/*
 * Checks how CSettings treats its store: defaults, ranges, file names, the moment of writing,
 * damaged input and use by several threads or several objects. init() empties the store before
 * each run of a test. A test then either puts raw values in with Store() and builds a CSettings on
 * top of them, or changes a CSettings, lets it be destroyed and looks at the file with QSettings.
 * Because destruction is what writes, the inner blocks in the tests fix the order of writing and
 * reading and cannot be merged.
 */
#include "CSettings.h"
#include "FakeKernel.h"
#include "FakeSnmp.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Lets a table row name the getter it is about, so that one test body serves all four numbers.
enum class Value
{
    TrapPort,
    RetryCount,
    Timeout,
    SyslogPort
};

// The syslog port is part of a record and narrower than int; returned as int it compares like the
// others. The final -1 is below each of the tested ranges, so it cannot pass for an expected
// value.
int Read(CSettings& settings, Value value)
{
    switch (value) {
    case Value::TrapPort:
        return settings.GetTrapPort();
    case Value::RetryCount:
        return settings.GetRequestRetryCount();
    case Value::Timeout:
        return settings.GetRequestTimeout();
    case Value::SyslogPort:
        return settings.GetSyslogParams().port;
    }
    return -1;
}

// sync() writes the value out before the caller builds a CSettings, which would otherwise depend
// on when QSettings flushes by itself.
void Store(const QString& key, const QVariant& value)
{
    QSettings store;
    store.setValue(key, value);
    store.sync();
}

} // namespace

// QFETCH and addColumn() carry the enum in a QVariant, which needs this declaration. It has to
// stand outside any namespace, hence below the closing brace.
Q_DECLARE_METATYPE(Value)

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void emptyStoreDefaults();
    void numbersClamped_data();
    void numbersClamped();
    void switches_data();
    void switches();
    void fileNamesOnRead_data();
    void fileNamesOnRead();
    void lastConfigTitle_data();
    void lastConfigTitle();
    void trapPortHandedToSnmp();
    void writtenOnlyWhenDestroyed();
    void damagedFileKeepsOtherKeys();
    void syslogParamsNeverTorn();
    void acceptedCommandLinesRemembered();

private:
    // Default file names and MIB folders are expected below this folder.
    QString m_programFolder;
};

void TestSettings::initTestCase()
{
    // These two names decide which file a QSettings without arguments opens, so they come before
    // its first use.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    m_programFolder = TestPaths::Scratch() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(m_programFolder));
    qputenv("QUAXEL_PROGRAM_DIR", m_programFolder.toUtf8());

    // The store must be the private one of this test run.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // init() clears the store, so a wrong location would wipe real settings. A failure here ends
    // the run before any test or init() is reached.
    QVERIFY(!configHome.isEmpty());
    QCOMPARE(QSettings().fileName(), configHome + QStringLiteral("/Zelvane-group/Quaxel.conf"));
}

void TestSettings::init()
{
    QSettings store;
    store.clear();
    store.sync();
}

void TestSettings::emptyStoreDefaults()
{
    CSettings settings;
    QCOMPARE(settings.GetEventLogFileName(), m_programFolder + QStringLiteral("/Events.log"));
    QVERIFY(settings.GetEventLogAutoSave());
    // Unlike the event log, the last configuration has no default file: the name stays empty
    // although automatic loading is on.
    QCOMPARE(settings.GetLastConfigFileName(), QString());
    QVERIFY(settings.GetLastConfigAutoLoad());
    QVERIFY(settings.GetLastConfigAutoSave());
    QCOMPARE(settings.GetTrapPort(), 162);
    QCOMPARE(settings.GetRequestRetryCount(), 1);
    QCOMPARE(settings.GetRequestTimeout(), 5000);
    const SyslogParams syslog = settings.GetSyslogParams();
    QCOMPARE(syslog.use, false);
    QCOMPARE(syslog.serverAddress, QString());
    QCOMPARE(syslog.port, quint16(514));

    const QString mibs = m_programFolder + QStringLiteral("/MIBs/");
    // The folders come as one string joined by semicolons, and their order is checked too.
    QCOMPARE(settings.GetMIBSearchPath().split(QLatin1Char(';')),
             QStringList({mibs + "iana", mibs + "ietf", mibs + "irtf", mibs + "tubs", mibs + "custom"}));
    QCOMPARE(settings.GetPreloadedMIBFiles(), QStringList{mibs + "custom/ZELVANE-SOFTWARE-MIB.mib"});
}

void TestSettings::numbersClamped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("expected");

    const struct
    {
        const char* key;
        Value value;
        int low;
        int high;
    } ranges[] = {
        {"SNMP/TrapPort", Value::TrapPort, 1, 65535},
        {"SNMP/RequestRetryCount", Value::RetryCount, 0, 10},
        {"SNMP/RequestTimeout", Value::Timeout, 100, 20000},
        {"Syslog_Port", Value::SyslogPort, 1, 65535},
    };
    for (const auto& range : ranges) {
        const QString key = QLatin1String(range.key);
        // Each row name starts with the key, as in "SNMP/TrapPort below", so a failure tells both
        // the setting and the case.
        auto row = [&](const char* what, const QVariant& stored, int expected) {
            QTest::addRow("%s %s", range.key, what) << key << stored << range.value << expected;
        };
        row("lowest", range.low, range.low);
        row("highest", range.high, range.high);
        // For the retry count the two rows beyond the range store -1, read as 0, and 11, read as
        // 10.
        row("below", range.low - 1, range.low);
        row("above", range.high + 1, range.high);
        row("negative", -3, range.low);
        // Too large for a 32-bit int, whose highest value is 2147483647. It still has to end at
        // the upper bound and not at the lower one, where a failed conversion to 0 would put it.
        row("beyond int", QStringLiteral("99999999999"), range.high);
        // A value that cannot be read ends at the lower bound and not at the default: a timeout of
        // "abc" gives 100, while a missing one gives 5000.
        row("not a number", QStringLiteral("abc"), range.low);
        row("empty", QString(), range.low);
    }
    QTest::newRow("retries 25") << "SNMP/RequestRetryCount" << QVariant(25) << Value::RetryCount << 10;
    QTest::newRow("timeout 50") << "SNMP/RequestTimeout" << QVariant(50) << Value::Timeout << 100;
    QTest::newRow("timeout 30000") << "SNMP/RequestTimeout" << QVariant(30000) << Value::Timeout << 20000;
    QTest::newRow("trap port 70000") << "SNMP/TrapPort" << QVariant(70000) << Value::TrapPort << 65535;
    QTest::newRow("trap port in range") << "SNMP/TrapPort" << QVariant(1162) << Value::TrapPort << 1162;
}

void TestSettings::numbersClamped()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(Value, value);
    QFETCH(int, expected);

    // The store is filled before CSettings exists, so the object meets the value as it would at a
    // program start.
    Store(key, stored);
    CSettings settings;
    QCOMPARE(Read(settings, value), expected);
}

void TestSettings::switches_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("expected");

    // Each number but 0 means on, negative ones included, while a word such as "yes" means off.
    // All three defaults are on, so the last row also shows that unreadable text does not bring
    // back the default.
    for (const char* key : {"EventLogAutoSave", "LastConfigAutoLoad", "LastConfigAutoSave"}) {
        QTest::addRow("%s 0", key) << key << QVariant(0) << false;
        QTest::addRow("%s 1", key) << key << QVariant(1) << true;
        QTest::addRow("%s 7", key) << key << QVariant(7) << true;
        QTest::addRow("%s -1", key) << key << QVariant(-1) << true;
        QTest::addRow("%s text", key) << key << QVariant(QStringLiteral("yes")) << false;
    }
    QTest::newRow("Syslog_Use true") << "Syslog_Use" << QVariant(true) << true;
    QTest::newRow("Syslog_Use false") << "Syslog_Use" << QVariant(false) << false;
}

void TestSettings::switches()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(bool, expected);

    Store(key, stored);
    CSettings settings;
    // All four switches are read for each row and the key picks one. An unknown key would give
    // false, so a new key in the table needs an entry here as well.
    const QHash<QString, bool> read{
        {QStringLiteral("EventLogAutoSave"), settings.GetEventLogAutoSave()},
        {QStringLiteral("LastConfigAutoLoad"), settings.GetLastConfigAutoLoad()},
        {QStringLiteral("LastConfigAutoSave"), settings.GetLastConfigAutoSave()},
        {QStringLiteral("Syslog_Use"), settings.GetSyslogParams().use},
    };
    QCOMPARE(read.value(key), expected);
}

void TestSettings::fileNamesOnRead_data()
{
    // clang-format off
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    // An empty log name is replaced by this default, whereas an empty configuration name stays
    // empty.
    const QString defaultLog = m_programFolder + QStringLiteral("/Events.log");
    QTest::newRow("log empty") << "EventLogFileName" << "" << defaultLog;
    QTest::newRow("log backslashes") << "EventLogFileName" << "C:\\Logs\\net.log" << "C:/Logs/net.log";
    QTest::newRow("log kept") << "EventLogFileName" << "/var/log/quaxel.log" << "/var/log/quaxel.log";
    QTest::newRow("config empty") << "LastConfigFileName" << "" << "";
    QTest::newRow("config backslashes") << "LastConfigFileName" << "D:\\Nets\\plant.cfg" << "D:/Nets/plant.cfg";
    QTest::newRow("config kept") << "LastConfigFileName" << "/home/op/plant.cfg" << "/home/op/plant.cfg";
    // clang-format on
}

void TestSettings::fileNamesOnRead()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    Store(key, stored);
    CSettings settings;
    // Any key other than the log's is taken for the configuration's, which covers the two keys of
    // the table.
    QCOMPARE(key == QLatin1String("EventLogFileName") ? settings.GetEventLogFileName()
                                                      : settings.GetLastConfigFileName(),
             expected);
}

void TestSettings::lastConfigTitle_data()
{
    // clang-format off
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("empty") << "" << QStringLiteral("<Новая конфигурация>");
    // Just the last suffix is cut off, so plant.old.cfg keeps its first dot. In the last row the
    // dot belongs to the folder and must not be taken for a suffix.
    QTest::newRow("two dots") << "/srv/nets/plant.old.cfg" << "plant.old";
    QTest::newRow("no folder") << "plant.cfg" << "plant";
    QTest::newRow("no dot") << "plant" << "plant";
    QTest::newRow("dot only in folder") << "/srv/nets.d/plant" << "plant";
    // clang-format on
}

void TestSettings::lastConfigTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);

    // Declared before the settings and therefore destroyed after them, so the pointer they hold
    // stays valid to the end.
    FakeKernel kernel;
    CSettings settings;
    // Has to come before the file name is set, as the new title is handed to the kernel at that
    // moment.
    settings.SetKernel(&kernel);
    settings.SetLastConfigFileName(path);
    QCOMPARE(kernel.windowTitle, title);
    QCOMPARE(settings.GetLastConfigFileName(), path);
}

void TestSettings::trapPortHandedToSnmp()
{
    FakeSnmp snmp;
    FakeKernel kernel;
    kernel.snmp = &snmp;
    CSettings settings;
    settings.SetKernel(&kernel);

    settings.SetTrapPort(1620);
    settings.SetTrapPort(0); // the setters do no range check
    // The same 0 read from the store would become 1, the lower bound. Set directly, it is kept and
    // also passed on, as the second call shows.
    QCOMPARE(settings.GetTrapPort(), 0);
    const QList<FakeSnmp::Call> calls = snmp.Calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).operation, QStringLiteral("SetTrapListenPort"));
    QCOMPARE(calls.at(0).arguments, QVariantList{1620});
    QCOMPARE(calls.at(1).arguments, QVariantList{0});
}

void TestSettings::writtenOnlyWhenDestroyed()
{
    const QString file = QSettings().fileName();
    {
        auto settings = std::make_unique<CSettings>();
        settings->SetEventLogFileName(QStringLiteral("C:\\Logs\\kept.log"));
        settings->SetEventLogAutoSave(false);
        settings->SetLastConfigFileName(QStringLiteral("/srv/nets/plant.cfg"));
        settings->SetLastConfigAutoLoad(false);
        settings->SetLastConfigAutoSave(false);
        settings->SetTrapPort(1162);
        settings->SetRequestRetryCount(3);
        settings->SetRequestTimeout(700);
        settings->SetSyslogParams({true, QStringLiteral("192.0.2.7"), 1514});
        // A separate QSettings looks at the store while the object still lives and must not find
        // the new port there.
        QVERIFY(!QSettings().contains(QStringLiteral("SNMP/TrapPort")));
        settings.reset();
    }

    // The stored forms: switches as integers, the syslog switch as a boolean.
    QSettings raw(file, QSettings::IniFormat);
    // Backslashes are stored as they were given. They turn into slashes when the value is read
    // back, which the comparison with `reread` below shows.
    QCOMPARE(raw.value("EventLogFileName").toString(), QStringLiteral("C:\\Logs\\kept.log"));
    QCOMPARE(raw.value("EventLogAutoSave").toString(), QStringLiteral("0"));
    QCOMPARE(raw.value("LastConfigAutoLoad").toString(), QStringLiteral("0"));
    QCOMPARE(raw.value("LastConfigAutoSave").toString(), QStringLiteral("0"));
    QCOMPARE(raw.value("SNMP/TrapPort").toString(), QStringLiteral("1162"));
    QCOMPARE(raw.value("SNMP/RequestRetryCount").toString(), QStringLiteral("3"));
    QCOMPARE(raw.value("SNMP/RequestTimeout").toString(), QStringLiteral("700"));
    QCOMPARE(raw.value("Syslog_Use").toString(), QStringLiteral("true"));
    QCOMPARE(raw.value("Syslog_ServerAddress").toString(), QStringLiteral("192.0.2.7"));
    QCOMPARE(raw.value("Syslog_Port").toString(), QStringLiteral("1514"));

    // Closes the circle: the values just checked in their stored form must come back through the
    // getters with their own types.
    CSettings reread;
    QCOMPARE(reread.GetEventLogFileName(), QStringLiteral("C:/Logs/kept.log"));
    QVERIFY(!reread.GetEventLogAutoSave());
    QCOMPARE(reread.GetLastConfigFileName(), QStringLiteral("/srv/nets/plant.cfg"));
    QVERIFY(!reread.GetLastConfigAutoLoad());
    QVERIFY(!reread.GetLastConfigAutoSave());
    QCOMPARE(reread.GetTrapPort(), 1162);
    QCOMPARE(reread.GetRequestRetryCount(), 3);
    QCOMPARE(reread.GetRequestTimeout(), 700);
    const SyslogParams syslog = reread.GetSyslogParams();
    QCOMPARE(syslog.use, true);
    QCOMPARE(syslog.serverAddress, QStringLiteral("192.0.2.7"));
    QCOMPARE(syslog.port, quint16(1514));
}

// The language and printing keys share the file; a damaged line must not cost them.
void TestSettings::damagedFileKeepsOtherKeys()
{
    const QString file = QSettings().fileName();
    {
        // The block closes the file, so its text is on disk before CSettings opens it.
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("\xff\xfe[[[\n=\n[Languages]\nLanguage=ru\n[SNMP\nTrapPort=9\n[SNMP]\nRequestTimeout=700\n");
    }
    // Must precede the constructor that warns. It also demands the warning: the test fails if no
    // message with this word arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("damaged"));
    {
        CSettings settings;
        // The value comes from the intact [SNMP] section behind the damaged header. The retry
        // count is in no section and gets its default of 1.
        QCOMPARE(settings.GetRequestTimeout(), 700);
        QCOMPARE(settings.GetRequestRetryCount(), 1);
    }
    QSettings raw(file, QSettings::IniFormat);
    QCOMPARE(raw.value("Languages/Language").toString(), QStringLiteral("ru"));
    QCOMPARE(raw.value("SNMP/RequestTimeout").toString(), QStringLiteral("700"));
    // The damaged file had no such key, so finding it proves that the file was rewritten when the
    // settings were destroyed, and that the language came through that rewriting.
    QCOMPARE(raw.value("SNMP/RequestRetryCount").toString(), QStringLiteral("1"));
}

// The event dispatch reads the syslog record on other threads while the dialog replaces it.
void TestSettings::syslogParamsNeverTorn()
{
    CSettings settings;
    // The two records differ in each field, the address even in length, so a mixture of them
    // matches neither.
    const SyslogParams first{true, QStringLiteral("192.0.2.1"), 514};
    const SyslogParams second{false, QStringLiteral("2001:db8::55:1234"), 10514};
    settings.SetSyslogParams(first);

    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    std::atomic<int> torn = 0;
    // The thread uses the local variables by reference, so it has to be finished before this
    // function returns. That is why no check stands between start() and wait().
    std::unique_ptr<QThread> reader(QThread::create([&] {
        while (!stop) {
            const SyslogParams read = settings.GetSyslogParams();
            const bool isFirst =
                read.use == first.use && read.serverAddress == first.serverAddress && read.port == first.port;
            const bool isSecond =
                read.use == second.use && read.serverAddress == second.serverAddress && read.port == second.port;
            if (!isFirst && !isSecond)
                ++torn;
            ++reads;
        }
    }));
    reader->start();
    // Ends by the number of reads and not of writes, so the reader is sure to have run alongside.
    // `first` is already set, and i = 0 picks `second`, so the first write changes the record.
    for (int i = 0; reads < 200000; ++i)
        settings.SetSyslogParams(i % 2 ? first : second);
    stop = true;
    reader->wait();
    QCOMPARE(torn.load(), 0);
}

void TestSettings::acceptedCommandLinesRemembered()
{
    const QString line = QStringLiteral("/usr/bin/logger -t quaxel \"link down\"");
    {
        // The block ends the object's life, which writes the accepted line to the file examined
        // below.
        CSettings settings;
        QVERIFY(!settings.IsCommandLineAccepted(line));
        settings.AcceptCommandLine(line);
        QVERIFY(settings.IsCommandLineAccepted(line));
        // The exact line: spacing is part of what runs.
        QVERIFY(!settings.IsCommandLineAccepted(line + QLatin1Char(' ')));
    }
    // Kept by a digest: the settings file does not hold the line itself.
    QFile file(QSettings().fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(stored.contains("[AcceptedCommandLines]"));
    // A word from the line is enough as a sign that the text is not stored in the clear.
    QVERIFY(!stored.contains("logger"));

    // Another run of the program that accepted a line meanwhile keeps its line too.
    const QString other = QStringLiteral("/usr/bin/true");
    {
        // `first` is built before `second` accepts its line and is destroyed after it, so `first`
        // writes last. It must not drop the line that reached the store in between.
        CSettings first;
        {
            CSettings second;
            second.AcceptCommandLine(other);
        }
        QVERIFY(first.IsCommandLineAccepted(line));
    }
    // Built after both have written, so it shows what the file holds and not what one of them
    // remembered.
    CSettings reread;
    QVERIFY(reread.IsCommandLineAccepted(line));
    QVERIFY(reread.IsCommandLineAccepted(other));
    QVERIFY(!reread.IsCommandLineAccepted(QStringLiteral("/usr/bin/false")));
}

// No window or other GUI object is used, so a plain QCoreApplication is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
