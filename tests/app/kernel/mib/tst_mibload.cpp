// Loading MIB file sets: the check in a child process, files refused before libsmi sees
// them, import order, module names from the files, what each file's status says, and
// a cancelled load.
#include "COidTreeModel.h"
#include "CSMIData.h"
#include "ChildProcesses.h"
#include "FakeKernel.h"
#include "MibFixture.h"
#include "ModalBoxAnswerer.h"

#include <QAbstractButton>
#include <QProgressDialog>
#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace MibFixture;

namespace {

QString LoadFolder()
{
    return FixtureFolder() + QStringLiteral("/load");
}

QString TestMibText()
{
    QFile file(FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB"));
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll());
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Files of the table below made in the scratch folder: their contents cannot live in
// the repository (a pipe, a file above the size limit) or would be a near-copy.
QString MakeCase(const QString& kind)
{
    const QString folder = TestPaths::Scratch() + QStringLiteral("/cases");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + kind;
    QFile::remove(path);
    if (kind == QLatin1String("nul-run")) {
        // A valid module padded with zeros, as old archives have them.
        WriteFile(path, TestMibText().toLatin1() + QByteArray(2048, '\0'));
    } else if (kind == QLatin1String("huge")) {
        QByteArray text = TestMibText().toLatin1();
        text += "\n-- " + QByteArray(4 * 1024 * 1024, 'x') + '\n';
        WriteFile(path, text);
    } else if (kind == QLatin1String("pipe")) {
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
    } else if (kind == QLatin1String("folder")) {
        QDir().mkpath(path);
    }
    return path;
}

// Modules that import each other: module i from module `imported(i)` (none when
// negative), each with a node below enterprises.99980 + i. Gives the files in order.
QStringList WriteModules(const QString& folder, const QString& stem, int count, const std::function<int(int)>& imported)
{
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 1; i <= count; ++i) {
        const QByteArray name = stem.toLatin1() + QByteArray::number(i) + "-MIB";
        const QByteArray node = "node" + stem.toLatin1().toLower() + QByteArray::number(i);
        QByteArray text = name + " DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI";
        if (imported(i) > 0) {
            text += "\n    node" + stem.toLatin1().toLower() + QByteArray::number(imported(i)) + " FROM "
                    + stem.toLatin1() + QByteArray::number(imported(i)) + "-MIB";
        }
        text += ";\n" + node + " OBJECT IDENTIFIER ::= { enterprises " + QByteArray::number(99000 + i) + " }\nEND\n";
        files.append(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".mib"));
        WriteFile(files.last(), text);
    }
    return files;
}

// The check's trace: how often each file's load was started, and the walks.
QHash<QString, int> ReadTrace(const QString& path)
{
    QHash<QString, int> counts;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            ++counts[QString::fromLatin1(line.trimmed())];
    }
    return counts;
}

// Loads the files with the check's trace on, and reads the trace.
QHash<QString, int> TracedLoad(CSMIData* mib, const QStringList& files, const QString& trace, bool* loaded)
{
    QFile::remove(trace);
    qputenv("QUAXEL_TEST_MIBCHECK_TRACE", QFile::encodeName(trace));
    *loaded = mib->LoadModules({}, files);
    return ReadTrace(trace);
}

// A chain of modules each importing the one before, checked with the fault and traced.
QStringList TracedChain(const QString& stem, int count, const QByteArray& fault, QString* trace)
{
    const QString folder = TestPaths::Scratch() + u'/' + stem;
    QDir(folder).removeRecursively();
    *trace = folder + QStringLiteral(".trace");
    QFile::remove(*trace);
    qputenv("QUAXEL_TEST_MIBCHECK_TRACE", QFile::encodeName(*trace));
    qputenv("QUAXEL_TEST_MIBCHECK_FAULT", fault);
    return WriteModules(folder, stem, count, [](int i) { return i - 1; });
}

QString StatusOf(CSMIData* mib, const QString& file, MibFileStatus* found = nullptr)
{
    for (const MibFileStatus& status : mib->GetFileStatuses()) {
        if (status.file == file) {
            if (found)
                *found = status;
            return QString::number(status.state);
        }
    }
    return QStringLiteral("none");
}

} // namespace

class TestMibLoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refused_data();
    void refused();
    void importOrder_data();
    void importOrder();
    void moduleNamesFromFiles();
    void failuresAreNamed_data();
    void failuresAreNamed();
    void childCrashOrHang_data();
    void childCrashOrHang();
    void crashInOneOrderOnly();
    void checkEndsWithLoad_data();
    void checkEndsWithLoad();
    void limitCountsCpuTime();
    void missingChecker();
    void leftoverLinksRemoved();
    void unchangedSetNotReloaded_data();
    void unchangedSetNotReloaded();
    void changedFilesCheckedAgain_data();
    void changedFilesCheckedAgain();
    void verdictsAwayDuringLoad();
    void orderKeptAfterChange_data();
    void orderKeptAfterChange();
    void namesDuringLoad();
    void namedNodePreferred();
    void lookupsNeverLoad();
    void pathsAsFileSystemBytes();
    void wideSiblingList();
    void cancelKeepsPreviousSet();
    void noLoadWhileLoading();
    void leftOutRunsOnlyLaterFiles();
    void walkFailureNamesItsFile();
    void pipeOnSearchPath_data();
    void pipeOnSearchPath();
    void deepImportChain();
    void importCycleTooDeep();

private:
    // The lines of the one report of files set aside; empty unless exactly one came.
    QString SetAsideLines() const
    {
        return m_setAside->size() == 1 ? m_setAside->first().at(2).toStringList().join(u'\n') : QString();
    }

    std::unique_ptr<CSMIData> m_mib;
    std::unique_ptr<ModalBoxAnswerer> m_answerer;
    std::unique_ptr<QSignalSpy> m_setAside;
};

void TestMibLoad::init()
{
    FreshCacheFolder();
    m_answerer = std::make_unique<ModalBoxAnswerer>();
    m_mib = std::make_unique<CSMIData>();
    m_setAside = std::make_unique<QSignalSpy>(m_mib.get(), &CSMIData::FilesSetAside);
    m_mib->SetSearchPaths(SearchPaths());
}

void TestMibLoad::cleanup()
{
    m_setAside.reset();
    m_mib.reset();
    m_answerer.reset();
    qunsetenv("QUAXEL_TEST_MIBCHECK_FAULT");
    qunsetenv("QUAXEL_TEST_MIBCHECK_TRACE");
}

void TestMibLoad::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("reason");
    QTest::newRow("NUL run") << "nul-run" << int(MibFileStatus::Refused) << "нулевые байты";
    QTest::newRow("above the size limit") << "huge" << int(MibFileStatus::Refused) << "больше 4 МБ";
    QTest::newRow("named pipe") << "pipe" << int(MibFileStatus::Refused) << "не обычный файл";
    QTest::newRow("folder") << "folder" << int(MibFileStatus::Refused) << "не обычный файл";
    QTest::newRow("no MIB module") << "README" << int(MibFileStatus::Refused) << "нет MIB-модуля";
    QTest::newRow("missing") << "gone" << int(MibFileStatus::Missing) << "файла нет";
}

void TestMibLoad::refused()
{
    QFETCH(QString, kind);
    QFETCH(int, state);
    QFETCH(QString, reason);
    const QString file = kind == QLatin1String("README") ? LoadFolder() + QStringLiteral("/README") : MakeCase(kind);
    // Refusals are reported once after the load, for the kernel to tell the operator.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(m_mib->LoadModules({}, {file, FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB")}));
    QVERIFY2(timer.elapsed() < 10000, "the load must not wait for the file");
    MibFileStatus status;
    QCOMPARE(StatusOf(m_mib.get(), file, &status), QString::number(state));
    QVERIFY2(status.detail.contains(reason), qPrintable(status.detail));
    QCOMPARE(m_mib->GetNumericOid(QStringLiteral("testSigned")), TestOid(QStringLiteral("1.1")));
    QStringList modules;
    m_mib->GetLoadedModules(&modules);
    QVERIFY(!modules.contains(QStringLiteral("IMPORTANT")));
    QVERIFY(m_answerer->SeenBoxes().isEmpty());
    if (state == MibFileStatus::Refused) {
        QVERIFY2(SetAsideLines().contains(file), qPrintable(SetAsideLines()));
        QCOMPARE(m_setAside->first().at(0).toString(), QStringLiteral("Загрузка MIB-файлов"));
    } else {
        QVERIFY(m_setAside->isEmpty());
    }
}

void TestMibLoad::importOrder_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("oid");
    const QString top = LoadFolder() + "/QUAXEL-ORDER-TOP-MIB.mib";
    const QString base = LoadFolder() + "/base/QUAXEL-ORDER-BASE-MIB.mib";
    // Chosen before the module it imports, from a folder that is not searched.
    QTest::newRow("importer chosen first") << QStringList{top, base} << "orderTopValue" << "1.3.6.1.4.1.99994.1";
    QTest::newRow("importer chosen last") << QStringList{base, top} << "orderTopValue" << "1.3.6.1.4.1.99994.1";
    // No order satisfies a cycle: the load ends, and what does not depend on it is there.
    QTest::newRow("import cycle") << QStringList{LoadFolder() + "/QUAXEL-CYCLE-A-MIB.mib",
                                                 LoadFolder() + "/QUAXEL-CYCLE-B-MIB.mib"}
                                  << "cycleA" << "1.3.6.1.4.1.99995";
    // clang-format on
}

void TestMibLoad::importOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(QString, oid);
    QVERIFY(m_mib->LoadModules({}, files));
    QCOMPARE(m_mib->ResolveOid(name, QString()), oid);
    for (const QString& file : files)
        QVERIFY2(StatusOf(m_mib.get(), file) != QString::number(MibFileStatus::Failed), qPrintable(file));

    // The node hangs in the tree, not beside it.
    FakeKernel kernel;
    kernel.smiData = m_mib.get();
    COidTreeModel model(&kernel, QStringLiteral("1.3.6.1"), nullptr);
    QModelIndex index = model.index(0, 0);
    const QStringList subids = oid.split(u'.').mid(4);
    QString path = QStringLiteral("1.3.6.1");
    for (const QString& subid : subids) {
        path += u'.' + subid;
        if (model.canFetchMore(index))
            model.fetchMore(index);
        QModelIndex child;
        for (int row = 0; row < model.rowCount(index) && !child.isValid(); ++row) {
            if (model.OidOfIndex(model.index(row, 0, index)) == path)
                child = model.index(row, 0, index);
        }
        QVERIFY2(child.isValid(), qPrintable(path));
        index = child;
    }
}

void TestMibLoad::moduleNamesFromFiles()
{
    const QString renamed = LoadFolder() + QStringLiteral("/vendor-renamed.txt");
    // Named like a module on the search path, holding another one.
    const QString shadow = LoadFolder() + QStringLiteral("/other/QUAXEL-TEST-MIB");
    m_mib->SetSearchPaths(SearchPaths() + u';' + FixtureFolder());
    QVERIFY(m_mib->LoadModules({}, {renamed, shadow}));

    MibFileStatus status;
    StatusOf(m_mib.get(), renamed, &status);
    QCOMPARE(status.state, MibFileStatus::Loaded);
    QCOMPARE(status.module, QStringLiteral("QUAXEL-RENAMED-MIB"));
    StatusOf(m_mib.get(), shadow, &status);
    QCOMPARE(status.state, MibFileStatus::Loaded);
    QCOMPARE(status.module, QStringLiteral("QUAXEL-SHADOW-MIB"));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("shadowNode"), QString()), QStringLiteral("1.3.6.1.4.1.99997"));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("renamedNode"), QString()), QStringLiteral("1.3.6.1.4.1.99996"));
    QStringList modules;
    m_mib->GetLoadedModules(&modules);
    QVERIFY(!modules.contains(QStringLiteral("QUAXEL-TEST-MIB")));
}

void TestMibLoad::failuresAreNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("detail");
    QTest::newRow("syntax") << FixtureFolder() + "/BROKEN-MIB.mib" << int(MibFileStatus::LoadedWithErrors)
                            << "строка 2:";
    QTest::newRow("missing import") << LoadFolder() + "/QUAXEL-MISSING-IMPORT-MIB.mib"
                                    << int(MibFileStatus::LoadedWithErrors) << "QUAXEL-NOWHERE-MIB";
    QTest::newRow("name not in the imported module")
        << LoadFolder() + "/QUAXEL-ABSENT-NAME-MIB.mib" << int(MibFileStatus::LoadedWithErrors) << "quaxelAbsentName";
    QTest::newRow("SMI syntax names imported")
        << LoadFolder() + "/QUAXEL-SMI-SYNTAX-MIB.mib" << int(MibFileStatus::Loaded) << "";
    QTest::newRow("loaded twice") << FixtureFolder() + "/QUAXEL-TEST-MIB" << int(MibFileStatus::AlreadyLoaded)
                                  << "QUAXEL-TEST-MIB";
}

void TestMibLoad::failuresAreNamed()
{
    QFETCH(QString, file);
    QFETCH(int, state);
    QFETCH(QString, detail);
    const QString good = FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB");
    QVERIFY(m_mib->LoadModules({}, {good, file}));
    // The given files' statuses come first, those of the search path's files after them.
    const QList<MibFileStatus> statuses = m_mib->GetFileStatuses().mid(0, 2);
    QCOMPARE(statuses.size(), 2);
    QVERIFY(!statuses.last().fromSearchPath);
    QCOMPARE(statuses.first().state, MibFileStatus::Loaded);
    QCOMPARE(int(statuses.last().state), state);
    QVERIFY2(statuses.last().detail.contains(detail), qPrintable(statuses.last().detail));
}

void TestMibLoad::childCrashOrHang_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("crash") << "abort"
                           << "аварийно";
    QTest::newRow("hang") << "hang"
                          << "не закончил";
    // Waiting uses no CPU time: the clock's far larger limit ends it.
    QTest::newRow("blocked") << "block"
                             << "не закончил";
}

void TestMibLoad::childCrashOrHang()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString offending = LoadFolder() + QStringLiteral("/QUAXEL-NAMED-MIB.mib");
    qputenv("QUAXEL_TEST_MIBCHECK_FAULT", (fault + QStringLiteral(":QUAXEL-NAMED-MIB.mib")).toLatin1());
    m_mib->SetCheckStepLimit(fault == QLatin1String("block") ? 200 : 1000);
    const QStringList files{LoadFolder() + QStringLiteral("/base/QUAXEL-ORDER-BASE-MIB.mib"), offending,
                            LoadFolder() + QStringLiteral("/QUAXEL-ORDER-TOP-MIB.mib"),
                            FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB")};
    QVERIFY(m_mib->LoadModules({}, files));

    MibFileStatus status;
    QCOMPARE(StatusOf(m_mib.get(), offending, &status), QString::number(MibFileStatus::LeftOut));
    QVERIFY2(status.detail.contains(reason), qPrintable(status.detail));
    for (const QString& file : files) {
        if (file != offending)
            QCOMPARE(StatusOf(m_mib.get(), file), QString::number(MibFileStatus::Loaded));
    }
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("quaxelNamedNode"), QString()), QString());
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("orderTopValue"), QString()), QStringLiteral("1.3.6.1.4.1.99994.1"));
    QVERIFY2(SetAsideLines().contains(offending), qPrintable(SetAsideLines()));
}

void TestMibLoad::crashInOneOrderOnly()
{
    // Given in the one order of the three that crashes libsmi on the last: no module
    // imports another, so the plan keeps the given order.
    const QString folder = FixtureFolder() + QStringLiteral("/crash/");
    const QStringList files{folder + QStringLiteral("QUAXEL-SPLIT-ROOT-MIB.mib"),
                            folder + QStringLiteral("QUAXEL-SPLIT-AHEAD-MIB.mib"),
                            folder + QStringLiteral("QUAXEL-SPLIT-MIDDLE-MIB.mib")};
    QVERIFY(m_mib->LoadModules({}, files));
    for (const QString& file : files)
        QCOMPARE(StatusOf(m_mib.get(), file), QString::number(MibFileStatus::Loaded));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("splitMiddle"), QString()), QStringLiteral("1.3.6.1.4.1.99970.7"));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("splitLow"), QString()), QStringLiteral("1.3.6.1.4.1.99970.6"));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("splitHigh"), QString()), QStringLiteral("1.3.6.1.4.1.99970.15"));
    QVERIFY(m_setAside->isEmpty());
}

void TestMibLoad::checkEndsWithLoad_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("all files load") << QByteArray() << false;
    QTest::newRow("the check crashes and goes on") << QByteArray("abort:QUAXEL-NAMED-MIB.mib") << false;
    QTest::newRow("the check hangs and is stopped") << QByteArray("hang:QUAXEL-NAMED-MIB.mib") << false;
    QTest::newRow("the operator cancels") << QByteArray("block:QUAXEL-NAMED-MIB.mib") << true;
}

void TestMibLoad::checkEndsWithLoad()
{
    QFETCH(QByteArray, fault);
    QFETCH(bool, cancel);
    // Processes of the check that outlive their parent become this process's children,
    // as they would the program's: each of them holds a MIB set's memory.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    qputenv("QUAXEL_TEST_MIBCHECK_FAULT", fault);
    m_mib->SetCheckStepLimit(500);
    if (cancel) {
        m_answerer->HandleNextDialog([](QWidget* widget) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            QVERIFY(progress);
            progress->findChild<QAbstractButton*>()->click();
        });
    }
    const QStringList files{LoadFolder() + QStringLiteral("/base/QUAXEL-ORDER-BASE-MIB.mib"),
                            LoadFolder() + QStringLiteral("/QUAXEL-NAMED-MIB.mib"),
                            LoadFolder() + QStringLiteral("/QUAXEL-ORDER-TOP-MIB.mib"),
                            FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB")};
    const bool loaded = m_mib->LoadModules({}, files);
    const QStringList left = ChildProcesses("quaxel-mibcheck", {::getpid()});
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    QVERIFY(loaded);
    QCOMPARE(m_mib->WasLastLoadCancelled(), cancel);
    QCOMPARE(left, QStringList());
}

void TestMibLoad::limitCountsCpuTime()
{
    // The check uses 600 ms of CPU time on a file and may use 1 s; four busy threads on
    // the same core make it take several seconds by the clock.
    cpu_set_t before;
    QCOMPARE(::sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    QCOMPARE(::sched_setaffinity(0, sizeof one, &one), 0);
    std::atomic<bool> stop = false;
    std::vector<std::thread> busy;
    for (int i = 0; i < 4; ++i) {
        busy.emplace_back([&stop] {
            while (!stop) {
            }
        });
    }
    const QString slow = LoadFolder() + QStringLiteral("/QUAXEL-NAMED-MIB.mib");
    qputenv("QUAXEL_TEST_MIBCHECK_FAULT", "slow:QUAXEL-NAMED-MIB.mib");
    m_mib->SetCheckStepLimit(1000);
    QElapsedTimer clock;
    clock.start();
    const bool loaded = m_mib->LoadModules({}, {slow});
    const qint64 elapsed = clock.elapsed();
    stop = true;
    for (std::thread& thread : busy)
        thread.join();
    ::sched_setaffinity(0, sizeof before, &before);

    QVERIFY(loaded);
    // Else the machine did not slow the check down and the test shows nothing.
    QVERIFY2(elapsed > 1000, qPrintable(QString::number(elapsed)));
    QCOMPARE(StatusOf(m_mib.get(), slow), QString::number(MibFileStatus::Loaded));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("quaxelNamedNode"), QString()), QStringLiteral("1.3.6.1.4.1.99993.1"));
}

void TestMibLoad::missingChecker()
{
    // The files load without the check; the operator is told once why.
    const QByteArray checker = qgetenv("QUAXEL_MIB_CHECKER");
    qputenv("QUAXEL_MIB_CHECKER", "/nonexistent/quaxel-mibcheck");
    const QString file = FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB");
    const bool loaded = m_mib->LoadModules({}, {file});
    const bool again = m_mib->LoadModules({}, {file, LoadFolder() + QStringLiteral("/QUAXEL-NAMED-MIB.mib")});
    qputenv("QUAXEL_MIB_CHECKER", checker);
    QVERIFY(loaded);
    QVERIFY(again);
    QCOMPARE(StatusOf(m_mib.get(), file), QString::number(MibFileStatus::Loaded));
    QCOMPARE(m_mib->GetNumericOid(QStringLiteral("testSigned")), TestOid(QStringLiteral("1.1")));
    QCOMPARE(m_mib->GetNumericOid(QStringLiteral("quaxelNamedNode")), QStringLiteral("1.3.6.1.4.1.99993.1"));
    QCOMPARE(m_setAside->size(), 1);
    QVERIFY2(SetAsideLines().contains(QStringLiteral("/nonexistent/quaxel-mibcheck")), qPrintable(SetAsideLines()));
    QVERIFY2(m_setAside->first().at(1).toString().contains(QStringLiteral("неполна")),
             qPrintable(m_setAside->first().at(1).toString()));
}

void TestMibLoad::leftoverLinksRemoved()
{
    // Linked folders as a killed load leaves them, one of a process that has ended and
    // one of a process that runs (this one).
    const QString temp = TestPaths::Scratch() + QStringLiteral("/temp");
    QDir(temp).removeRecursively();
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    const QString dead = temp + QStringLiteral("/quaxel-mibs-%1-Ab12Cd").arg(endedPid);
    const QString live = temp + QStringLiteral("/quaxel-mibs-%1-Ef34Gh").arg(QCoreApplication::applicationPid());
    for (const QString& folder : {dead, live}) {
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/0")));
        QVERIFY(QFile::link(FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB"),
                            folder + QStringLiteral("/0/QUAXEL-TEST-MIB")));
    }

    m_setAside.reset();
    m_mib.reset();
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    m_mib = std::make_unique<CSMIData>();
    const bool deadKept = QFileInfo::exists(dead);
    const bool liveKept = QFileInfo::exists(live);
    if (tmpdir.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    m_setAside = std::make_unique<QSignalSpy>(m_mib.get(), &CSMIData::FilesSetAside);
    QVERIFY(!deadKept);
    QVERIFY(liveKept);
    // The files the links stood for are untouched.
    QVERIFY(QFileInfo::exists(FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB")));
}

void TestMibLoad::unchangedSetNotReloaded_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("reloaded");
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing") << "" << false << "nodeqxsame2";
    QTest::newRow("given file rewritten") << "rewrite" << true << "qxsameAdded";
    QTest::newRow("imported file rewritten") << "rewrite-imported" << true << "qxsameAdded";
    QTest::newRow("imported module added to a searched folder") << "add" << true << "nodeqxsame2";
    QTest::newRow("check limit") << "limit" << true << "nodeqxsame2";
    QTest::newRow("search folders") << "search" << true << "nodeqxsame2";
}

void TestMibLoad::unchangedSetNotReloaded()
{
    QFETCH(QString, change);
    QFETCH(bool, reloaded);
    QFETCH(QString, name);
    // A module in a folder of its own that imports one from a searched folder.
    const QString folder = TestPaths::Scratch() + QStringLiteral("/same");
    QDir(folder).removeRecursively();
    const QStringList modules = WriteModules(folder, QStringLiteral("QXSAME"), 2, [](int i) { return i - 1; });
    const QString search = folder + QStringLiteral("/search");
    QVERIFY(QDir().mkpath(search));
    const QString imported = search + QStringLiteral("/QXSAME1-MIB");
    if (change != QLatin1String("add"))
        QVERIFY(QFile::rename(modules.first(), imported));
    else
        QVERIFY(QFile::remove(modules.first()));
    const QString given = modules.last();
    const QStringList files{FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB"), given};
    // Made an hour ago: a file modified just before a load may have changed during it.
    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const QString& path : {folder, search, given, imported})
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), hourAgo, 0);
    QVERIFY(m_mib->LoadModules({search}, files));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxsame2"), QString()), QStringLiteral("1.3.6.1.4.1.99002"));

    if (change.startsWith(QLatin1String("rewrite"))) {
        // In place: the folder's own time stays.
        QFile file(change == QLatin1String("rewrite") ? given : imported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        text.replace("END\n", "qxsameAdded OBJECT IDENTIFIER ::= { enterprises 99100 }\nEND\n");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), text.size());
        file.close();
    } else if (change == QLatin1String("add")) {
        WriteModules(TestPaths::Scratch() + QStringLiteral("/same-add"), QStringLiteral("QXSAME"), 1,
                     [](int) { return -1; });
        QVERIFY(QFile::rename(TestPaths::Scratch() + QStringLiteral("/same-add/QXSAME1-MIB.mib"), imported));
    } else if (change == QLatin1String("limit")) {
        m_mib->SetCheckStepLimit(20000);
    } else if (change == QLatin1String("search")) {
        m_mib->SetSearchPaths(SearchPaths() + u';' + folder);
    }
    // The check's trace tells whether the files were loaded again, with no verdict kept
    // from the first load; the set is announced either way.
    FreshCacheFolder();
    const QString trace = folder + QStringLiteral(".trace");
    QFile::remove(trace);
    qputenv("QUAXEL_TEST_MIBCHECK_TRACE", QFile::encodeName(trace));
    QSignalSpy after(m_mib.get(), &ISMIData::AfterDataChanged);
    QVERIFY(m_mib->LoadModules({search}, files));
    QCOMPARE(after.size(), 1);
    QCOMPARE(ReadTrace(trace).value(QStringLiteral("W")), reloaded ? 1 : 0);
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxsame1"), QString()), QStringLiteral("1.3.6.1.4.1.99001"));
    QVERIFY(!m_mib->ResolveOid(name, QString()).isEmpty());
    QCOMPARE(StatusOf(m_mib.get(), given), QString::number(MibFileStatus::Loaded));
}

void TestMibLoad::changedFilesCheckedAgain_data()
{
    // Modules 2 and 4 import 1, 3 imports 2, 5 imports none; 1 to 3 lie in one folder,
    // 4 and 5 in another. The check loads the trusted files of a changed file's folder,
    // and what they import, ahead of it.
    QTest::addColumn<int>("rewritten");
    QTest::addColumn<QString>("cache");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QList<int>>("loadedAhead");
    QTest::newRow("times only") << 0 << "" << QList<int>{} << QList<int>{};
    QTest::newRow("importer of none") << 3 << "" << QList<int>{3} << QList<int>{1, 2};
    QTest::newRow("imported by one") << 2 << "" << QList<int>{2, 3} << QList<int>{1};
    QTest::newRow("imported by all but one") << 1 << "" << QList<int>{1, 2, 3, 4} << QList<int>{5};
    QTest::newRow("beside an importer") << 5 << "" << QList<int>{5} << QList<int>{1, 4};
    QTest::newRow("importer from another folder") << 4 << "" << QList<int>{4} << QList<int>{1, 5};
    QTest::newRow("cache cut short") << 0 << "cut" << QList<int>{1, 2, 3, 4, 5} << QList<int>{};
    QTest::newRow("cache of noise") << 0 << "noise" << QList<int>{1, 2, 3, 4, 5} << QList<int>{};
    QTest::newRow("cache line with a bad key") << 0 << "key" << QList<int>{1, 2, 3, 4, 5} << QList<int>{};
}

void TestMibLoad::changedFilesCheckedAgain()
{
    QFETCH(int, rewritten);
    QFETCH(QString, cache);
    QFETCH(QList<int>, checked);
    QFETCH(QList<int>, loadedAhead);
    const QString folder = TestPaths::Scratch() + QStringLiteral("/keep");
    QDir(folder).removeRecursively();
    QStringList files = WriteModules(folder, QStringLiteral("QXKEEP"), 5,
                                     [](int i) { return i == 2 || i == 4 ? 1 : (i == 3 ? 2 : -1); });
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/other")));
    for (int i = 3; i < 5; ++i) {
        const QString moved = folder + QStringLiteral("/other/") + QFileInfo(files.at(i)).fileName();
        QVERIFY(QFile::rename(files.at(i), moved));
        files[i] = moved;
    }
    QVERIFY(m_mib->LoadModules({}, files));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxkeep3"), QString()), QStringLiteral("1.3.6.1.4.1.99003"));

    if (rewritten > 0) {
        QFile file(files.at(rewritten - 1));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        text.replace("END\n", "qxkeepAdded OBJECT IDENTIFIER ::= { enterprises 99100 }\nEND\n");
        QVERIFY(WriteFile(files.at(rewritten - 1), text));
    } else {
        // A new time makes the set one to load again, with the same texts.
        const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        for (const QString& path : files)
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), hourAgo, 0), 0);
    }
    const QString kept =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/mib-verdicts");
    QFile keptFile(kept);
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QByteArray bytes = keptFile.readAll();
    keptFile.close();
    if (cache == QLatin1String("cut"))
        bytes.chop(7);
    else if (cache == QLatin1String("noise"))
        bytes = QByteArray("\0\xff\n\n A", 6) + bytes.mid(bytes.size() / 2);
    else if (cache == QLatin1String("key"))
        bytes.replace(bytes.lastIndexOf("\nA ") + 3, 1, "g");
    QVERIFY(WriteFile(kept, bytes));

    bool loaded = false;
    const QHash<QString, int> counts = TracedLoad(m_mib.get(), files, folder + QStringLiteral(".trace"), &loaded);
    QVERIFY(loaded);
    QList<int> started;
    QList<int> imported;
    for (int i = 1; i <= 5; ++i) {
        const QString file = QStringLiteral("QXKEEP%1-MIB.mib").arg(i);
        const int starts = counts.value(QStringLiteral("S ") + file);
        const int loadsForImports = counts.value(QStringLiteral("C ") + file);
        QVERIFY(starts + loadsForImports <= 1);
        if (starts > 0)
            started.append(i);
        if (loadsForImports > 0)
            imported.append(i);
        QCOMPARE(StatusOf(m_mib.get(), files.at(i - 1)), QString::number(MibFileStatus::Loaded));
    }
    QCOMPARE(started, checked);
    QCOMPARE(imported, loadedAhead);
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxkeep3"), QString()), QStringLiteral("1.3.6.1.4.1.99003"));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("qxkeepAdded"), QString()),
             rewritten > 0 ? QStringLiteral("1.3.6.1.4.1.99100") : QString());
}

void TestMibLoad::verdictsAwayDuringLoad()
{
    // A load that kills the program must leave no verdict behind to trust at the next start.
    const QString previous = FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB");
    QVERIFY(m_mib->LoadModules({}, {previous}));
    const QString kept =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/mib-verdicts");
    QVERIFY(QFileInfo::exists(kept));

    qputenv("QUAXEL_TEST_MIBCHECK_FAULT", "hang:QUAXEL-NAMED-MIB.mib");
    bool keptDuringLoad = true;
    m_answerer->HandleNextDialog([&keptDuringLoad, &kept](QWidget* widget) {
        keptDuringLoad = QFileInfo::exists(kept);
        widget->findChild<QAbstractButton*>()->click();
    });
    QVERIFY(m_mib->LoadModules({}, {previous, LoadFolder() + QStringLiteral("/QUAXEL-NAMED-MIB.mib")}));
    QVERIFY(m_mib->WasLastLoadCancelled());
    QVERIFY(!keptDuringLoad);
    // Written back after the load: the previous set's file needs no check again.
    QVERIFY(QFileInfo::exists(kept));
}

void TestMibLoad::orderKeptAfterChange_data()
{
    QTest::addColumn<QString>("changed");
    QTest::newRow("the file libsmi crashed on") << "MIDDLE";
    QTest::newRow("a file before it") << "AHEAD";
    QTest::newRow("the first file") << "ROOT";
}

void TestMibLoad::orderKeptAfterChange()
{
    // libsmi crashes on the last of these in the given order: after a change, whichever
    // of them changed, they must not load in that order in the program.
    QFETCH(QString, changed);
    const QString folder = TestPaths::Scratch() + QStringLiteral("/split");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    QStringList files;
    for (const char* name : {"ROOT", "AHEAD", "MIDDLE"}) {
        const QString file = QStringLiteral("/QUAXEL-SPLIT-%1-MIB.mib").arg(QLatin1String(name));
        files.append(folder + file);
        QVERIFY(QFile::copy(FixtureFolder() + QStringLiteral("/crash") + file, files.last()));
    }
    QVERIFY(m_mib->LoadModules({}, files));

    const QString rewritten = folder + QStringLiteral("/QUAXEL-SPLIT-%1-MIB.mib").arg(changed);
    QFile file(rewritten);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = "-- changed\n" + file.readAll();
    file.close();
    QVERIFY(WriteFile(rewritten, text));
    bool loaded = false;
    const QHash<QString, int> counts = TracedLoad(m_mib.get(), files, folder + QStringLiteral(".trace"), &loaded);
    QVERIFY(loaded);
    // The files that libsmi survives only in some orders with it went through the check
    // with it, and the program loaded them in the order the check found safe: the
    // program's own libsmi state does not always crash where the check's does.
    for (const QString& given : std::as_const(files)) {
        const QString name = QFileInfo(given).fileName();
        QCOMPARE(counts.value(QStringLiteral("S ") + name) > 0, given == rewritten);
        QCOMPARE(counts.value(QStringLiteral("C ") + name) > 0, given != rewritten);
        QCOMPARE(StatusOf(m_mib.get(), given), QString::number(MibFileStatus::Loaded));
    }
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("splitMiddle"), QString()), QStringLiteral("1.3.6.1.4.1.99970.7"));
    QVERIFY(m_setAside->isEmpty());
}

void TestMibLoad::namesDuringLoad()
{
    const QString test = FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB");
    QVERIFY(m_mib->LoadModules({}, {test}));
    const QString oid = TestOid(QStringLiteral("1.1"));

    // Look-ups from the GUI thread and from another one, from the load's announcement to
    // its end; the check takes a while on the new file.
    std::atomic<bool> loading = false;
    std::atomic<bool> done = false;
    QStringList guiAnswers;
    QMutex answersLock;
    QStringList threadAnswers;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (loading)
            guiAnswers << m_mib->RenderName(oid + QStringLiteral(".0"), true)
                       << m_mib->GetNumericOid(QStringLiteral("testSigned"));
    });
    std::thread other([&] {
        while (!done) {
            if (!loading)
                continue;
            const QString answer = m_mib->RenderName(oid, false);
            QMutexLocker locker(&answersLock);
            threadAnswers << answer;
        }
    });
    connect(m_mib.get(), &ISMIData::BeforeDataChanged, this, [&] {
        loading = true;
        ticker.start(5);
    });
    connect(m_mib.get(), &ISMIData::AfterDataChanged, this, [&] {
        loading = false;
        ticker.stop();
    });
    qputenv("QUAXEL_TEST_MIBCHECK_FAULT", "slow:QUAXEL-NAMED-MIB.mib");
    const bool loaded = m_mib->LoadModules({}, {test, LoadFolder() + QStringLiteral("/QUAXEL-NAMED-MIB.mib")});
    done = true;
    other.join();
    QVERIFY(loaded);

    QVERIFY(!guiAnswers.isEmpty());
    QVERIFY(!threadAnswers.isEmpty());
    for (qsizetype i = 0; i < guiAnswers.size(); i += 2) {
        QCOMPARE(guiAnswers.at(i), QStringLiteral("QUAXEL-TEST-MIB::testSigned.0"));
        QCOMPARE(guiAnswers.at(i + 1), oid);
    }
    QCOMPARE(QSet<QString>(threadAnswers.cbegin(), threadAnswers.cend()), QSet<QString>{QStringLiteral("testSigned")});
    // After the load the new set answers.
    QCOMPARE(m_mib->GetNumericOid(QStringLiteral("quaxelNamedNode")), QStringLiteral("1.3.6.1.4.1.99993.1"));
}

void TestMibLoad::namedNodePreferred()
{
    // The textual-convention module comes first and leaves an unnamed node at the OID
    // that the other module names.
    QVERIFY(m_mib->LoadModules({}, {LoadFolder() + QStringLiteral("/QUAXEL-UNNAMED-TC-MIB.mib"),
                                    LoadFolder() + QStringLiteral("/QUAXEL-NAMED-MIB.mib")}));
    const QString oid = QStringLiteral("1.3.6.1.4.1.99993.1");
    MibNodeInfo info;
    m_mib->GetNodeInfo(oid, &info);
    QCOMPARE(info.name, QStringLiteral("quaxelNamedNode"));
    QCOMPARE(m_mib->RenderName(oid + QStringLiteral(".7"), true),
             QStringLiteral("QUAXEL-NAMED-MIB::quaxelNamedNode.7"));
    QCOMPARE(m_mib->GetNumericOid(QStringLiteral("quaxelUnnamedTc")), QStringLiteral("1.3.6.1.4.1.99993.1.2"));
}

void TestMibLoad::lookupsNeverLoad()
{
    // QUAXEL-TEST-IMPORT-MIB is on the search path but was not loaded.
    m_mib->SetSearchPaths(SearchPaths() + u';' + FixtureFolder());
    QVERIFY(m_mib->LoadModules({}, {FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB")}));
    QCOMPARE(m_mib->GetNumericOid(QStringLiteral("QUAXEL-TEST-IMPORT-MIB::testImported")), QString());
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("testSigned"), QStringLiteral("QUAXEL-TEST-IMPORT-MIB")),
             TestOid(QStringLiteral("1.1")));
    QStringList modules;
    m_mib->GetLoadedModules(&modules);
    QVERIFY(!modules.contains(QStringLiteral("QUAXEL-TEST-IMPORT-MIB")));
}

void TestMibLoad::pathsAsFileSystemBytes()
{
    // A folder named in Cyrillic with ";" in it, as a file's folder and as a search folder.
    const QString folder = TestPaths::Scratch() + QStringLiteral("/МИБы; копия");
    QVERIFY(QDir().mkpath(folder));
    QFile::remove(folder + QStringLiteral("/QUAXEL-TEST-IMPORT-MIB.mib"));
    QFile::remove(folder + QStringLiteral("/QUAXEL-TEST-MIB"));
    QVERIFY(QFile::copy(FixtureFolder() + QStringLiteral("/QUAXEL-TEST-IMPORT-MIB.mib"),
                        folder + QStringLiteral("/QUAXEL-TEST-IMPORT-MIB.mib")));
    QVERIFY(
        QFile::copy(FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB"), folder + QStringLiteral("/QUAXEL-TEST-MIB")));
    m_mib->SetSearchFolders({TestPaths::SourceDir() + QStringLiteral("/resources/MIBs/ietf"), folder});
    QVERIFY(m_mib->LoadModules({}, {folder + QStringLiteral("/QUAXEL-TEST-IMPORT-MIB.mib")}));
    QCOMPARE(StatusOf(m_mib.get(), folder + QStringLiteral("/QUAXEL-TEST-IMPORT-MIB.mib")),
             QString::number(MibFileStatus::Loaded));
    QCOMPARE(m_mib->GetNumericOid(QStringLiteral("testImported")), TestOid(QStringLiteral("1.30")));
}

void TestMibLoad::wideSiblingList()
{
    // 3,000 objects under one node: the tree takes them all, in order.
    QByteArray text = "QUAXEL-WIDE-MIB DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI;\n"
                      "wideRoot OBJECT IDENTIFIER ::= { enterprises 99999 }\n";
    const int count = 3000;
    for (int i = 1; i <= count; ++i)
        text += "wide" + QByteArray::number(i) + " OBJECT IDENTIFIER ::= { wideRoot " + QByteArray::number(i) + " }\n";
    text += "END\n";
    const QString file = TestPaths::Scratch() + QStringLiteral("/QUAXEL-WIDE-MIB");
    QVERIFY(WriteFile(file, text));
    QVERIFY(m_mib->LoadModules({}, {file}));

    FakeKernel kernel;
    kernel.smiData = m_mib.get();
    COidTreeModel model(&kernel, QStringLiteral("1.3.6.1.4.1.99999"), nullptr);
    const QModelIndex top = model.index(0, 0);
    model.fetchMore(top);
    QCOMPARE(model.rowCount(top), count);
    QCOMPARE(model.OidOfIndex(model.index(count - 1, 0, top)), QStringLiteral("1.3.6.1.4.1.99999.%1").arg(count));
    QCOMPARE(model.data(model.index(41, 0, top)).toString(), QStringLiteral("wide42 (1.3.6.1.4.1.99999.42)"));
}

void TestMibLoad::cancelKeepsPreviousSet()
{
    const QString previous = FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB");
    QVERIFY(m_mib->LoadModules({}, {previous}));

    // The check hangs on the second file; the operator cancels from the progress dialog.
    qputenv("QUAXEL_TEST_MIBCHECK_FAULT", "hang:QUAXEL-NAMED-MIB.mib");
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(20);
    QElapsedTimer shown;
    m_answerer->HandleNextDialog([&shown](QWidget* widget) {
        auto* progress = qobject_cast<QProgressDialog*>(widget);
        QVERIFY(progress);
        shown.start();
        progress->findChild<QAbstractButton*>()->click();
    });
    QVERIFY(m_mib->LoadModules({}, {LoadFolder() + QStringLiteral("/vendor-renamed.txt"),
                                    LoadFolder() + QStringLiteral("/QUAXEL-NAMED-MIB.mib")}));
    ticker.stop();

    QVERIFY(shown.isValid());
    QVERIFY(m_mib->WasLastLoadCancelled());
    // The event loop ran all along: the GUI was never frozen.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QCOMPARE(m_mib->GetUserFiles(), QStringList{previous});
    QCOMPARE(m_mib->GetNumericOid(QStringLiteral("testSigned")), TestOid(QStringLiteral("1.1")));
    QCOMPARE(m_mib->GetNumericOid(QStringLiteral("quaxelNamedNode")), QString());
    QCOMPARE(StatusOf(m_mib.get(), previous), QString::number(MibFileStatus::Loaded));
}

void TestMibLoad::noLoadWhileLoading()
{
    bool nested = true;
    connect(m_mib.get(), &ISMIData::BeforeDataChanged, this,
            [this, &nested] { QTimer::singleShot(0, this, [this, &nested] { nested = m_mib->LoadModules({}, {}); }); });
    qputenv("QUAXEL_TEST_MIBCHECK_FAULT", "hang:QUAXEL-TEST-MIB");
    m_mib->SetCheckStepLimit(500);
    QVERIFY(m_mib->LoadModules({}, {FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB")}));
    QVERIFY(!nested);
}

void TestMibLoad::leftOutRunsOnlyLaterFiles()
{
    // A chain of eight modules; the check crashes on the third. The first takes long
    // enough that a copy of the state is made after it.
    QString trace;
    const QStringList files =
        TracedChain(QStringLiteral("QXLEFT"), 8, "slow:QXLEFT1-MIB.mib;abort:QXLEFT3-MIB.mib", &trace);
    // Given last to first: the load puts them in import order.
    QStringList reversed(files.crbegin(), files.crend());
    QVERIFY(m_mib->LoadModules({}, reversed));

    // The check went on after the crash from a copy of its state: no file was started
    // twice, and only the files since that copy were loaded again, once.
    const QHash<QString, int> counts = ReadTrace(trace);
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(counts.value(QStringLiteral("S QXLEFT%1-MIB.mib").arg(i)), 1);
    QCOMPARE(counts.value(QStringLiteral("W")), 1);
    QFile traced(trace);
    QVERIFY(traced.open(QIODevice::ReadOnly));
    const QByteArrayList lines = traced.readAll().split('\n');
    const qsizetype crash = lines.indexOf("S QXLEFT3-MIB.mib");
    QVERIFY(crash >= 0);
    QByteArrayList sinceCopy;
    for (qsizetype i = crash - 1; i >= 0 && !lines.at(i).startsWith("F "); --i) {
        if (lines.at(i).startsWith("S "))
            sinceCopy.prepend("R " + lines.at(i).mid(2));
    }
    QByteArrayList reread;
    for (const QByteArray& line : lines) {
        if (line.startsWith("R "))
            reread.append(line);
    }
    QCOMPARE(reread, sinceCopy);
    MibFileStatus status;
    QCOMPARE(StatusOf(m_mib.get(), files.at(2), &status), QString::number(MibFileStatus::LeftOut));
    QVERIFY2(status.detail.contains(QStringLiteral("аварийно")), qPrintable(status.detail));
    // Its importer loads without it; the rest of the chain loads in full.
    QCOMPARE(StatusOf(m_mib.get(), files.at(3)), QString::number(MibFileStatus::LoadedWithErrors));
    for (int i : {0, 1, 4, 5, 6, 7})
        QCOMPARE(StatusOf(m_mib.get(), files.at(i)), QString::number(MibFileStatus::Loaded));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxleft8"), QString()), QStringLiteral("1.3.6.1.4.1.99008"));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxleft3"), QString()), QString());
}

void TestMibLoad::walkFailureNamesItsFile()
{
    QString trace;
    const QStringList files = TracedChain(QStringLiteral("QXWALK"), 6, "walk:QXWALK4-MIB.mib", &trace);
    QVERIFY(m_mib->LoadModules({}, files));

    // One more check without the file, not a halving of the set.
    const QHash<QString, int> counts = ReadTrace(trace);
    QCOMPARE(counts.value(QStringLiteral("W")), 2);
    MibFileStatus status;
    QCOMPARE(StatusOf(m_mib.get(), files.at(3), &status), QString::number(MibFileStatus::LeftOut));
    QVERIFY2(status.detail.contains(QStringLiteral("MIB-дерева")), qPrintable(status.detail));
    QCOMPARE(StatusOf(m_mib.get(), files.at(2)), QString::number(MibFileStatus::Loaded));
    QCOMPARE(StatusOf(m_mib.get(), files.at(5)), QString::number(MibFileStatus::Loaded));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxwalk4"), QString()), QString());
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxwalk6"), QString()), QStringLiteral("1.3.6.1.4.1.99006"));
}

void TestMibLoad::pipeOnSearchPath_data()
{
    QTest::addColumn<bool>("moduleFurtherOn");
    QTest::addColumn<int>("state");
    QTest::newRow("the module's file further on the path") << true << int(MibFileStatus::Loaded);
    QTest::newRow("only the pipe") << false << int(MibFileStatus::LoadedWithErrors);
}

void TestMibLoad::pipeOnSearchPath()
{
    QFETCH(bool, moduleFurtherOn);
    QFETCH(int, state);
    // A named pipe where the search finds the imported module first: libsmi would wait
    // on it for ever, and the check would blame the importer.
    const QString folder = TestPaths::Scratch() + QStringLiteral("/pipe");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/search"));
    QVERIFY(::mkfifo(QFile::encodeName(folder + QStringLiteral("/search/QXPIPE1-MIB")).constData(), 0600) == 0);
    const QStringList files = WriteModules(folder, QStringLiteral("QXPIPE"), 2, [](int i) { return i - 1; });
    if (!moduleFurtherOn)
        QFile::remove(files.first());
    m_mib->SetCheckStepLimit(60000);
    QVERIFY(m_mib->LoadModules({folder + QStringLiteral("/search")}, {files.at(1)}));
    MibFileStatus status;
    QCOMPARE(StatusOf(m_mib.get(), files.at(1), &status), QString::number(state));
    if (!moduleFurtherOn)
        QVERIFY2(status.detail.contains(QStringLiteral("QXPIPE1-MIB")), qPrintable(status.detail));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxpipe2"), QString()), QStringLiteral("1.3.6.1.4.1.99002"));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxpipe1"), QString()),
             moduleFurtherOn ? QStringLiteral("1.3.6.1.4.1.99001") : QString());
}

void TestMibLoad::deepImportChain()
{
    // 45 modules that import each other, found through the search path, only the top
    // one given: libsmi would read them nested in one another, beyond its limit of 30.
    const QString folder = TestPaths::Scratch() + QStringLiteral("/chain");
    QDir(folder).removeRecursively();
    const QStringList files = WriteModules(folder, QStringLiteral("QXCHAIN"), 45, [](int i) { return i - 1; });
    QVERIFY(m_mib->LoadModules({folder}, {files.last()}));
    QCOMPARE(StatusOf(m_mib.get(), files.last()), QString::number(MibFileStatus::Loaded));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxchain1"), QString()), QStringLiteral("1.3.6.1.4.1.99001"));
    QCOMPARE(m_mib->ResolveOid(QStringLiteral("nodeqxchain45"), QString()), QStringLiteral("1.3.6.1.4.1.99045"));
    // The files the search path gave are accounted for too.
    int fromSearchPath = 0;
    for (const MibFileStatus& status : m_mib->GetFileStatuses()) {
        if (status.file.contains(QStringLiteral("QXCHAIN")))
            fromSearchPath += status.fromSearchPath && status.state == MibFileStatus::Loaded ? 1 : 0;
    }
    QCOMPARE(fromSearchPath, 44);
}

void TestMibLoad::importCycleTooDeep()
{
    // 35 modules in a cycle of imports: however they are ordered, libsmi reads all of
    // them nested in the load of the first.
    const QString folder = TestPaths::Scratch() + QStringLiteral("/cycle");
    QDir(folder).removeRecursively();
    const QStringList cycle = WriteModules(folder, QStringLiteral("QXCYCLE"), 35, [](int i) { return i % 35 + 1; });
    const QString good = FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB");
    QVERIFY(m_mib->LoadModules({}, cycle + QStringList{good}));
    MibFileStatus status;
    QCOMPARE(StatusOf(m_mib.get(), cycle.first(), &status), QString::number(MibFileStatus::Refused));
    QVERIFY2(status.detail.contains(QStringLiteral("35")), qPrintable(status.detail));
    // Without it the rest is a chain, loaded from its end.
    QCOMPARE(StatusOf(m_mib.get(), cycle.at(1)), QString::number(MibFileStatus::Loaded));
    QCOMPARE(StatusOf(m_mib.get(), cycle.last()), QString::number(MibFileStatus::LoadedWithErrors));
    QCOMPARE(StatusOf(m_mib.get(), good), QString::number(MibFileStatus::Loaded));
    QCOMPARE(m_setAside->size(), 1);
}

QTEST_MAIN(TestMibLoad)
#include "tst_mibload.moc"
