// MIB loads near their limits, each figure against its peer in the same run, rounds
// alternating, medians printed with the goal and the ratio. The corpus is generated at
// bench time (MibCorpus): 113 vendor folders of 41 modules (4,633 files) by default, with
// import chains through each folder, imports across vendors and files of about 3 MB, and a
// folder of hostile files. Each section runs in a process of its own, so that the peak
// memory it prints is its own:
//   corpus   the whole corpus through the MIB database (child check, worker thread,
//            index), each load in a process of its own, against the same files loaded
//            by libsmi alone (bench_mibload_libsmi) in the load's order: CPU time (user
//            and system) of the program and of the check's processes, peak memory, the
//            check's processes left after the load, the longest the GUI thread waited,
//            and the MIB tree built from the result as the main window builds it.
//            With --collection FOLDER, every file below FOLDER instead (a public MIB
//            collection, for example; never part of the repository)
//   messages libsmi with the program's error collection against libsmi at level 0 (and
//            at level 2, the collection the program used before)
//   leftout  the corpus with two files on which the check crashes against the corpus
//            without crashes
//   lookups  the label of a node (ISMIData::GetNodeInfo) with the corpus loaded, against
//            libsmi's own search by OID
//   folders  every vendor folder on its own, the check's cost against libsmi alone
//   hostile  adding and loading hostile files: one with 80,000 imports, a named pipe on
//            the search path, a 45-module import chain on the search path, a 35-module
//            import cycle, NUL bytes, an oversized file, binary noise
// Run: bench_mibload [--rounds N] [--vendors V] [--modules M] [--collection FOLDER] [section ...]
#include "COidTreeModel.h"
#include "CSMIData.h"
#include "ChildProcesses.h"
#include "FakeKernel.h"
#include "MibCorpus.h"
#include "MibFileScreen.h"
#include "MibLoadPlan.h"
#include "MibLoadRun.h"
#include "MibNodeInfo.h"
#include "MibTrapCollector.h"
#include "ModalBoxAnswerer.h"
#include "ProcessFigures.h"
#include "SizeRuns.h"
#include "SmiWrapper.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QTreeView>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Options
{
    int rounds = 5;
    MibCorpus::Shape shape;
    QString root;
    int imports = 80000;
    QString collection;
};

Options g_options;

QString IetfFolder()
{
    return QStringLiteral(QUAXEL_BENCH_STAGE_DIR "/MIBs/ietf");
}

using ProcessFigures::Median;

// The longest time the GUI thread went without serving its events while it ran.
class BlockWatch : public QObject
{
public:
    BlockWatch()
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
            m_since.restart();
        });
    }
    void Start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    double Stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_since.nsecsElapsed() / 1e6);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

struct Load
{
    double seconds = 0;
    double blockMs = 0;
    int loaded = 0;
    int leftOut = 0;
    int refused = 0;
};

// Through the MIB database, as the MIB paths dialog loads.
Load LoadThroughDatabase(CSMIData* mib, const QStringList& folders, const QStringList& files)
{
    Load load;
    // Every load is a first load: verdicts kept by an earlier round would spare it the check.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    BlockWatch watch;
    QElapsedTimer timer;
    // The event loop runs first, as it does when the operator presses Apply.
    QTimer::singleShot(0, [&] {
        watch.Start();
        timer.start();
        mib->LoadModules(folders, files);
        load.seconds = timer.nsecsElapsed() / 1e9;
        QTimer::singleShot(0, [&] { load.blockMs = watch.Stop(); });
    });
    while (load.blockMs == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (const MibFileStatus& status : mib->GetFileStatuses()) {
        load.loaded += status.IsLoaded() ? 1 : 0;
        load.leftOut += status.state == MibFileStatus::LeftOut ? 1 : 0;
        load.refused += status.state == MibFileStatus::Refused ? 1 : 0;
    }
    return load;
}

QByteArray JoinedPath(const QStringList& folders)
{
    QByteArrayList encoded;
    for (const QString& folder : folders)
        encoded.append(QFile::encodeName(folder));
    return encoded.join(':');
}

// The same files in the same order, loaded by libsmi alone: no check, no handler, level 0.
double LoadWithLibsmiAlone(const MibLoadPlan& plan, const QStringList& pathFolders)
{
    QElapsedTimer timer;
    timer.start();
    smiInit(nullptr);
    smiSetFlags(SMI_FLAG_NODESCR);
    smiSetErrorLevel(0);
    smiSetPath(JoinedPath(pathFolders).constData());
    for (const MibLoadPlan::Entry& entry : plan.entries)
        smiLoadModule(entry.path.constData());
    smiExit();
    return timer.nsecsElapsed() / 1e9;
}

// libsmi's calls as the program makes them (its error collection), optionally at another level.
double LoadWithCollection(const MibLoadPlan& plan, int level)
{
    QElapsedTimer timer;
    timer.start();
    MibLoadRun::Start(plan.libsmiPath);
    smiSetErrorLevel(level);
    for (const MibLoadPlan::Entry& entry : plan.entries)
        MibLoadRun::LoadFile(entry);
    MibLoadRun::Stop();
    return timer.nsecsElapsed() / 1e9;
}

QStringList PathFolders(const QStringList& folders)
{
    return QStringList{IetfFolder()} + folders;
}

void PrintPeak(const char* section)
{
    std::printf("  peak memory of the %s section: %.0f MB\n", section, SizeRuns::PeakKilobytes() / 1024.0);
}

// The files the corpus section loads and the folders libsmi alone searches.
struct FileSet
{
    QString name;
    QStringList files;
    QStringList pathFolders;
};

FileSet CorpusFiles(const MibCorpus& corpus)
{
    if (g_options.collection.isEmpty())
        return {QStringLiteral("the generated corpus"), corpus.files, PathFolders(corpus.vendorFolders)};
    FileSet set{g_options.collection, {}, {IetfFolder(), g_options.collection}};
    for (QDirIterator files(g_options.collection, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
        set.files.append(files.next());
    for (QDirIterator folders(g_options.collection, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         folders.hasNext();)
        set.pathFolders.append(folders.next());
    set.files.sort();
    return set;
}

double CpuSeconds(const rusage& usage)
{
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// The peak resident memory of this process (VmHWM), in kilobytes.
long HighWaterKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// A process of the corpus section and what it cost, with the processes of it that
// outlived their parents and came to this process.
struct Run
{
    double seconds = 0;
    double cpu = 0;
    long peakKilobytes = 0;
    QByteArray output;
    // The process's own end, as wait4 gives it.
    int status = -1;
    int orphans = 0;
    double orphanCpu = 0;
    long orphanPeakKilobytes = 0;
};

Run SpawnAndReap(const QByteArray& program, const QList<QByteArray>& arguments)
{
    Run run;
    QTemporaryFile output;
    if (!output.open())
        return run;
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output.handle(), STDOUT_FILENO);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    rusage usage{};
    int status = 0;
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.status = status;
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.cpu = CpuSeconds(usage);
    run.peakKilobytes = usage.ru_maxrss;
    for (;;) {
        rusage orphan{};
        const pid_t ended = ::wait4(-1, &status, 0, &orphan);
        if (ended > 0) {
            ++run.orphans;
            run.orphanCpu += CpuSeconds(orphan);
            run.orphanPeakKilobytes = std::max<long>(run.orphanPeakKilobytes, orphan.ru_maxrss);
        } else if (errno != EINTR) {
            break;
        }
    }
    output.seek(0);
    run.output = output.readAll().trimmed();
    return run;
}

QStringList SectionArguments(const QString& section)
{
    QStringList arguments{QStringLiteral("--rounds"),  QString::number(g_options.rounds),
                          QStringLiteral("--vendors"), QString::number(g_options.shape.vendors),
                          QStringLiteral("--modules"), QString::number(g_options.shape.modulesPerVendor),
                          QStringLiteral("--imports"), QString::number(g_options.imports),
                          QStringLiteral("--root"),    g_options.root};
    if (!g_options.collection.isEmpty())
        arguments << QStringLiteral("--collection") << g_options.collection;
    return arguments << section;
}

// One load of the corpus section's files through the MIB database, then the MIB tree as
// the main window builds it; prints what the corpus section reads.
int LoadOnce(const MibCorpus& corpus)
{
    const FileSet set = CorpusFiles(corpus);
    CSMIData mib;
    mib.SetSearchFolders({IetfFolder()});
    ModalBoxAnswerer answerer;
    const Load load = LoadThroughDatabase(&mib, {}, set.files);
    // The check's processes that still exist, ended or not: the program's children, and
    // its parent's, which adopts the check's orphans in the corpus section.
    const int left = static_cast<int>(ChildProcesses("quaxel-mibcheck", {::getpid(), ::getppid()}).size());

    FakeKernel kernel;
    kernel.smiData = &mib;
    QTreeView view;
    QElapsedTimer timer;
    timer.start();
    MibTrapCollector collector(&kernel);
    COidTreeModel model(&kernel, QStringLiteral("1.3.6.1"), &collector);
    view.setModel(&model);
    view.expandToDepth(1);
    const int groups = static_cast<int>(collector.GetTypesByGroup().size());
    const double treeMs = timer.nsecsElapsed() / 1e6;

    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("%.3f %ld %.3f %ld %.2f %.2f %.3f %d %d %d %d\n", CpuSeconds(self), HighWaterKilobytes(),
                CpuSeconds(children), children.ru_maxrss, treeMs, load.blockMs, load.seconds, load.loaded,
                model.GetNodeCount(), left, groups);
    return 0;
}

int Corpus(const MibCorpus& corpus)
{
    const FileSet set = CorpusFiles(corpus);
    // The check's processes that outlive their parents come here, to be counted.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // libsmi alone loads the files in the order of the load's plan, where each file's
    // imports come first.
    QTemporaryFile list;
    {
        const MibLoadPlan plan = MibLoadPlan::Make({IetfFolder()}, {}, set.files);
        if (!list.open())
            return 1;
        list.write(JoinedPath(set.pathFolders) + '\n');
        for (const MibLoadPlan::Entry& entry : plan.entries)
            list.write(entry.path + '\n');
        list.flush();
    }
    QList<QByteArray> ourArguments;
    for (const QString& argument : SectionArguments(QStringLiteral("load-once")))
        ourArguments.append(argument.toLocal8Bit());

    const double loadBefore = ProcessFigures::LoadAverage();
    QList<double> aloneCpu, aloneMb, aloneSeconds;
    QList<double> programCpu, checkCpu, allCpu, programMb, checkMb, ourSeconds, treeMs, blockMs;
    int left = 0;
    int orphans = 0;
    int loaded = 0;
    int aloneLoaded = 0;
    int aloneFailed = 0;
    int nodes = 0;
    for (int round = 0; round < g_options.rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((round + turn) % 2 == 0) {
                const Run run = SpawnAndReap(QUAXEL_BENCH_LIBSMI_ALONE, {list.fileName().toLocal8Bit()});
                aloneCpu.append(run.cpu);
                aloneMb.append(run.peakKilobytes / 1024.0);
                aloneSeconds.append(run.seconds);
                aloneLoaded = run.output.toInt();
                // libsmi alone crashes on some real sets, in some orders, where the check
                // lets the program go on.
                if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
                    ++aloneFailed;
                continue;
            }
            const Run run = SpawnAndReap(QCoreApplication::applicationFilePath().toLocal8Bit(), ourArguments);
            const QList<QByteArray> fields = run.output.split(' ');
            if (fields.size() != 11) {
                std::fprintf(stderr, "the load gave no figures: %s\n", run.output.constData());
                return 1;
            }
            // The program's own time, and its check's: every process of it was waited for,
            // by the program or here.
            const double own = fields.at(0).toDouble();
            programCpu.append(own);
            checkCpu.append(run.cpu - own + run.orphanCpu);
            allCpu.append(run.cpu + run.orphanCpu);
            programMb.append(fields.at(1).toLong() / 1024.0);
            checkMb.append(std::max(fields.at(3).toLong(), run.orphanPeakKilobytes) / 1024.0);
            treeMs.append(fields.at(4).toDouble());
            blockMs.append(fields.at(5).toDouble());
            ourSeconds.append(run.seconds);
            loaded = fields.at(7).toInt();
            nodes = fields.at(8).toInt();
            left += fields.at(9).toInt();
            orphans += run.orphans;
        }
    }
    using ProcessFigures::Median;
    const double cpuRatio = Median(allCpu) / Median(aloneCpu);
    const double memoryRatio = Median(programMb) / Median(aloneMb);
    std::printf("corpus: %s, %lld files (%d loaded by the program, %d by libsmi alone), rounds %d, load average %.1f "
                "before, %.1f after\n",
                qPrintable(set.name), static_cast<long long>(set.files.size()), loaded, aloneLoaded, g_options.rounds,
                loadBefore, ProcessFigures::LoadAverage());
    if (aloneFailed > 0)
        std::printf("  libsmi alone did not end normally in %d of %d rounds (a crash): its figures are those of a "
                    "load it did not finish\n",
                    aloneFailed, g_options.rounds);
    std::printf("  CPU time (user + system), medians: libsmi alone %.2f s; the program %.2f s and its check %.2f s, "
                "together %.2f s\n",
                Median(aloneCpu), Median(programCpu), Median(checkCpu), Median(allCpu));
    std::printf("    ratio %.2f; goal <= 1.3: %s\n", cpuRatio, cpuRatio <= 1.3 ? "met" : "NOT met");
    std::printf("  peak memory (VmHWM), medians: libsmi alone %.0f MB; the program %.0f MB, ratio %.2f; goal <= 1.2: "
                "%s; the check's largest process %.0f MB\n",
                Median(aloneMb), Median(programMb), memoryRatio, memoryRatio <= 1.2 ? "met" : "NOT met",
                Median(checkMb));
    std::printf("  the check's processes left when a load ended: %d, outliving their parent: %d, in %d loads; "
                "goal 0: %s\n",
                left, orphans, g_options.rounds, left == 0 && orphans == 0 ? "met" : "NOT met");
    std::printf("  wall clock, medians: libsmi alone %.2f s, the load through the database %.2f s; longest GUI-thread "
                "block during a load %.0f ms; goal <= 100 ms: %s\n",
                Median(aloneSeconds), Median(ourSeconds), Median(blockMs), Median(blockMs) <= 100 ? "met" : "NOT met");
    std::printf("  MIB tree of %d nodes after the load (model, event types' collector, two levels shown) on the GUI "
                "thread: median %.0f ms; goal <= 100 ms: %s\n",
                nodes, Median(treeMs), Median(treeMs) <= 100 ? "met" : "NOT met");
    return 0;
}

int Messages(const MibCorpus& corpus)
{
    const MibLoadPlan plan = MibLoadPlan::Make({IetfFolder()}, {}, corpus.files);
    QList<double> level0;
    QList<double> collected;
    QList<double> level2;
    for (int round = 0; round < g_options.rounds; ++round) {
        level0.push_back(LoadWithLibsmiAlone(plan, PathFolders(corpus.vendorFolders)));
        collected.push_back(LoadWithCollection(plan, MibLoadRun::ReportedLevel));
        level2.push_back(LoadWithCollection(plan, 2));
    }
    const double a = Median(level0);
    const double c = Median(collected);
    std::printf("messages: %lld files, rounds %d\n", static_cast<long long>(plan.entries.size()), g_options.rounds);
    std::printf("  libsmi at level 0, nothing collected:            median %.2f s\n", a);
    std::printf("  libsmi with the program's collection (level %d):  median %.2f s, ratio %.2f; goal <= 1.2: %s\n",
                MibLoadRun::ReportedLevel, c, c / a, c / a <= 1.2 ? "met" : "NOT met");
    std::printf("  libsmi collecting at level 2 (before):           median %.2f s, ratio %.2f\n", Median(level2),
                Median(level2) / a);
    PrintPeak("messages");
    return 0;
}

int LeftOut(const MibCorpus& corpus)
{
    // Two files a third and two thirds into the load order.
    const MibLoadPlan plan = MibLoadPlan::Make({IetfFolder()}, {}, corpus.files);
    const QByteArray first = plan.entries.at(plan.entries.size() / 3).path;
    const QByteArray second = plan.entries.at(plan.entries.size() * 2 / 3).path;
    const QByteArray fault =
        "abort:" + first.mid(first.lastIndexOf('/') + 1) + ',' + second.mid(second.lastIndexOf('/') + 1);
    CSMIData mib;
    mib.SetSearchFolders({IetfFolder()});
    ModalBoxAnswerer answerer;
    QList<double> clean;
    QList<double> crashing;
    int leftOut = 0;
    for (int round = 0; round < g_options.rounds; ++round) {
        qunsetenv("QUAXEL_TEST_MIBCHECK_FAULT");
        clean.push_back(LoadThroughDatabase(&mib, {}, corpus.files).seconds);
        qputenv("QUAXEL_TEST_MIBCHECK_FAULT", fault);
        answerer.AnswerBoxes(QMessageBox::Ok, 1);
        const Load load = LoadThroughDatabase(&mib, {}, corpus.files);
        crashing.push_back(load.seconds);
        leftOut = load.leftOut;
    }
    qunsetenv("QUAXEL_TEST_MIBCHECK_FAULT");
    const double c = Median(clean);
    const double x = Median(crashing);
    std::printf("leftout: %lld files, two of them crash the check (%d left out), rounds %d\n",
                static_cast<long long>(corpus.files.size()), leftOut, g_options.rounds);
    std::printf("  without crashes: median %.2f s; with the two crashing files: median %.2f s\n", c, x);
    std::printf("  ratio %.2f; goal <= 1.1: %s\n", x / c, x / c <= 1.1 ? "met" : "NOT met");
    PrintPeak("leftout");
    return 0;
}

int Lookups(const MibCorpus& corpus)
{
    CSMIData mib;
    mib.SetSearchFolders({IetfFolder()});
    ModalBoxAnswerer answerer;
    LoadThroughDatabase(&mib, {}, corpus.files);
    // Every node below the MIB tree's root, through the model as a view that opens all.
    FakeKernel kernel;
    kernel.smiData = &mib;
    COidTreeModel model(&kernel, QStringLiteral("1.3.6.1"), nullptr);
    QStringList tree;
    for (QList<QModelIndex> pending{model.index(0, 0)}; !pending.isEmpty();) {
        const QModelIndex parent = pending.takeLast();
        if (model.canFetchMore(parent))
            model.fetchMore(parent);
        for (int row = 0; row < model.rowCount(parent); ++row) {
            tree.append(model.OidOfIndex(model.index(row, 0, parent)));
            pending.append(model.index(row, 0, parent));
        }
    }
    // Every node's label, as the MIB tree asks when it is scrolled through.
    QStringList oids;
    std::vector<std::vector<SmiSubid>> subids;
    const qsizetype step = std::max<qsizetype>(1, tree.size() / 50000);
    for (qsizetype i = 0; i < tree.size(); i += step) {
        oids.append(tree.at(i));
        std::vector<SmiSubid> parts;
        for (const QString& part : tree.at(i).split(u'.'))
            parts.push_back(part.toUInt());
        subids.push_back(parts);
    }
    // libsmi's own state for its search, loaded like the database's.
    const MibLoadPlan plan = MibLoadPlan::Make({IetfFolder()}, {}, corpus.files);
    QList<double> ours;
    QList<double> library;
    int named = 0;
    for (int round = 0; round < g_options.rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        named = 0;
        for (const QString& oid : std::as_const(oids)) {
            MibNodeInfo info;
            mib.GetNodeInfo(oid, &info);
            named += info.name.isEmpty() ? 0 : 1;
        }
        ours.push_back(timer.nsecsElapsed() / 1e3 / oids.size());
    }
    smiInit(nullptr);
    smiSetFlags(SMI_FLAG_NODESCR);
    smiSetPath(JoinedPath(PathFolders(corpus.vendorFolders)).constData());
    for (const MibLoadPlan::Entry& entry : plan.entries)
        smiLoadModule(entry.path.constData());
    for (int round = 0; round < g_options.rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (std::vector<SmiSubid>& parts : subids) {
            SmiNode* node = smiGetNodeByOID(static_cast<unsigned int>(parts.size()), parts.data());
            volatile const char* name = node ? node->name : nullptr;
            (void)name;
        }
        library.push_back(timer.nsecsElapsed() / 1e3 / subids.size());
    }
    smiExit();
    const double o = Median(ours);
    std::printf("lookups: %lld labels of %lld tree nodes (%d named), rounds %d\n", static_cast<long long>(oids.size()),
                static_cast<long long>(tree.size()), named, g_options.rounds);
    std::printf("  GetNodeInfo: median %.2f us a label; goal <= 15 us: %s\n", o, o <= 15 ? "met" : "NOT met");
    std::printf("  libsmi's own search by OID (one smiGetNodeByOID): median %.2f us\n", Median(library));
    PrintPeak("lookups");
    return 0;
}

int Folders(const MibCorpus& corpus)
{
    CSMIData mib;
    mib.SetSearchFolders(PathFolders(corpus.vendorFolders));
    ModalBoxAnswerer answerer;
    int failing = 0;
    double worstExcess = -1e9;
    QString worst;
    double worstOurs = 0;
    double worstAlone = 0;
    for (qsizetype f = 0; f < corpus.vendorFolders.size(); ++f) {
        const QStringList& files = corpus.vendorFiles.at(f);
        const MibLoadPlan plan = MibLoadPlan::Make(PathFolders(corpus.vendorFolders), {}, files);
        QList<double> ours;
        QList<double> alone;
        for (int round = 0; round < g_options.rounds; ++round) {
            alone.push_back(LoadWithLibsmiAlone(plan, PathFolders(corpus.vendorFolders)));
            ours.push_back(LoadThroughDatabase(&mib, {}, files).seconds);
        }
        const double o = Median(ours);
        const double a = Median(alone);
        const double allowed = std::max(0.3 * a, 0.2);
        failing += o - a > allowed ? 1 : 0;
        if (o - a - allowed > worstExcess) {
            worstExcess = o - a - allowed;
            worst = corpus.vendorFolders.at(f);
            worstOurs = o;
            worstAlone = a;
        }
    }
    std::printf("folders: %lld vendor folders loaded one by one, rounds %d\n",
                static_cast<long long>(corpus.vendorFolders.size()), g_options.rounds);
    std::printf("  closest to the goal: %s, %.2f s against %.2f s by libsmi alone (adds %.0f %%, %.2f s)\n",
                qPrintable(worst.mid(worst.lastIndexOf(u'/') + 1)), worstOurs, worstAlone,
                (worstOurs / worstAlone - 1) * 100, worstOurs - worstAlone);
    std::printf("  folders above 30 %% and above 0.2 s: %d; goal 0: %s\n", failing, failing == 0 ? "met" : "NOT met");
    PrintPeak("folders");
    return 0;
}

int Hostile(const MibCorpus& corpus)
{
    ModalBoxAnswerer answerer;
    // Adding the corpus and the hostile files in the MIB paths dialog.
    const QStringList chosen = corpus.files + corpus.hostileFiles;
    BlockWatch watch;
    double addBlock = 0;
    double addSeconds = 0;
    QTimer::singleShot(0, [&] {
        watch.Start();
        QElapsedTimer timer;
        timer.start();
        MibFileScreen::Refusals(chosen, nullptr);
        addSeconds = timer.nsecsElapsed() / 1e9;
        QTimer::singleShot(0, [&] { addBlock = watch.Stop(); });
    });
    while (addBlock == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("hostile: adding %lld files (the corpus and %lld hostile ones): %.2f s, longest GUI-thread block "
                "%.0f ms; goal <= 100 ms: %s\n",
                static_cast<long long>(chosen.size()), static_cast<long long>(corpus.hostileFiles.size()), addSeconds,
                addBlock, addBlock <= 100 ? "met" : "NOT met");

    CSMIData mib;
    mib.SetSearchFolders({IetfFolder()});
    mib.SetCheckStepLimit(15000);
    answerer.AnswerBoxes(QMessageBox::Ok, 1);
    const Load load = LoadThroughDatabase(&mib, {corpus.hostileSearchFolder}, corpus.hostileFiles);
    auto state = [&mib](const QString& file) {
        for (const MibFileStatus& status : mib.GetFileStatuses()) {
            if (status.file == file)
                return QStringLiteral("%1 %2").arg(status.state).arg(status.detail);
        }
        return QStringLiteral("none");
    };
    std::printf("  loading the %lld hostile files: %.2f s, longest GUI-thread block %.0f ms; goal <= 100 ms: %s\n",
                static_cast<long long>(corpus.hostileFiles.size()), load.seconds, load.blockMs,
                load.blockMs <= 100 ? "met" : "NOT met");
    std::printf("  loaded %d, refused %d, left out %d (states: 1 loaded, 2 with errors, 3 failed, 6 refused, "
                "7 left out)\n",
                load.loaded, load.refused, load.leftOut);
    std::printf("  the importer of the module a named pipe stands for: %s\n", qPrintable(state(corpus.fifoImporter)));
    std::printf("  the top of the 45-module chain: %s; chain nodes found: %s\n", qPrintable(state(corpus.chainTop)),
                qPrintable(mib.ResolveOid(QStringLiteral("hostileChain45"), QString())));
    std::printf("  the file with %s imports: %s\n", "many", qPrintable(state(corpus.manyImports)));
    PrintPeak("hostile");
    return 0;
}

int RunSection(const QString& section, const MibCorpus& corpus)
{
    // In the program the windows are up before any load: the first window's set-up
    // (fonts, style) is not the load's.
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("warm-up"), QStringLiteral("warm-up"));
        box.show();
        QCoreApplication::processEvents();
    }
    if (section == QLatin1String("corpus"))
        return Corpus(corpus);
    if (section == QLatin1String("load-once"))
        return LoadOnce(corpus);
    if (section == QLatin1String("messages"))
        return Messages(corpus);
    if (section == QLatin1String("leftout"))
        return LeftOut(corpus);
    if (section == QLatin1String("lookups"))
        return Lookups(corpus);
    if (section == QLatin1String("folders"))
        return Folders(corpus);
    if (section == QLatin1String("hostile"))
        return Hostile(corpus);
    std::fprintf(stderr, "unknown section %s\n", qPrintable(section));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The figures alone: the database's warnings about set-aside files are expected here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The check program staged beside the program.
    qputenv("QUAXEL_MIB_CHECKER", QByteArrayLiteral(QUAXEL_BENCH_STAGE_DIR "/quaxel-mibcheck"));
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    QStringList sections;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const int value = i + 1 < arguments.size() ? arguments.at(i + 1).toInt() : 0;
        if (argument == QLatin1String("--rounds")) {
            g_options.rounds = value;
            ++i;
        } else if (argument == QLatin1String("--vendors")) {
            g_options.shape.vendors = value;
            ++i;
        } else if (argument == QLatin1String("--modules")) {
            g_options.shape.modulesPerVendor = value;
            ++i;
        } else if (argument == QLatin1String("--imports")) {
            g_options.imports = value;
            ++i;
        } else if (argument == QLatin1String("--collection")) {
            g_options.collection = arguments.at(++i);
        } else if (argument == QLatin1String("--root")) {
            g_options.root = arguments.at(++i);
        } else {
            sections.append(argument);
        }
    }

    // The corpus is written once and handed to a process per section.
    std::unique_ptr<QTemporaryDir> folder;
    const bool written = !g_options.root.isEmpty();
    if (!written) {
        folder = std::make_unique<QTemporaryDir>();
        g_options.root = folder->path();
    }
    MibCorpus corpus(written);
    QElapsedTimer writing;
    writing.start();
    if (!corpus.Write(g_options.root, g_options.shape) || !corpus.WriteHostile(g_options.root, g_options.imports)) {
        std::fprintf(stderr, "cannot write the corpus below %s\n", qPrintable(g_options.root));
        return 1;
    }
    if (sections.size() == 1)
        return RunSection(sections.first(), corpus);

    if (sections.isEmpty())
        sections = {QStringLiteral("corpus"),  QStringLiteral("messages"), QStringLiteral("leftout"),
                    QStringLiteral("lookups"), QStringLiteral("folders"),  QStringLiteral("hostile")};
    std::printf("corpus of %lld files in %lld folders written in %.1f s; load %s\n",
                static_cast<long long>(corpus.files.size()), static_cast<long long>(corpus.vendorFolders.size()),
                writing.nsecsElapsed() / 1e9, qPrintable(QString::fromLatin1([] {
                    QFile file(QStringLiteral("/proc/loadavg"));
                    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
                }())));
    std::fflush(stdout);
    int result = 0;
    for (const QString& section : std::as_const(sections)) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), SectionArguments(section));
        if (!run.waitForFinished(-1) || run.exitCode() != 0)
            result = 1;
    }
    return result;
}
