// The events log of the real program under SNMPv1 traps that another process sends.
//
// Storm: linkDown traps (200,000) from 100 senders, as fast as they can send (or paced at a
// given rate), into a map of 10,000 devices of which the senders are 100, the main window
// shown with the log's current page in front. Steady: 1,000 traps/s for 60 s into the same
// program. Every round runs the program in a process of its own and the senders in a further
// one, all as a normal user (started as root, the bench runs itself again as "nobody").
// Peer rounds, alternating with the storm's, send the same storm to a bare UDP receiver (what
// the senders and the machine deliver at all) and to snmptrapd (what a plain trap receiver
// keeps). With "pin", receivers run on the lower half of the cores and senders on the upper.
//
// Figures, medians over the rounds, with their goals:
// - the longest gap between two ticks of a 5 ms timer on the GUI thread during the storm;
// - the intake: traps sent / (first send -> last row shown), with the traps lost beside it;
//   unpaced, it is what the program takes in at most;
// - the trap thread's CPU time per trap (decoding, matching the sender, raising the event);
// - confirming every row of the current page ("Подтвердить" on all of them): the time until
//   the GUI thread is free again;
// - resident memory after confirming and "Сохранить и очистить", against before the storm;
// - the steady case: every trap shown, and its longest GUI gap.
//
// Usage: bench_eventslog_storm [rounds = 10] [storm traps = 200000] [storm rate = 0, unpaced]
//                              [steady seconds = 60] [pin]
// The exit code is 0 when every goal is met.
#include "BenchProgramFolder.h"
#include "CMainWindow.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISNMP.h"
#include "ItemParams.h"
#include "LoginAnswer.h"
#include "ModalBoxAnswerer.h"
#include "NormalUser.h"
#include "ProcessFigures.h"
#include "SizeRuns.h"
#include "SnmpAgent.h"
#include "TrapPackets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kDevices = 10000;
// BuildMap gives the first kSenders devices the addresses that Send binds its sockets to, so both
// sides must count with this same constant, and it must not exceed kDevices.
constexpr int kSenders = 100;
// Thread t sends traps t, t + 4, t + 8 and so on. As kSenders is a multiple of 4, a socket is used
// by one thread alone: thread 1 uses sockets 1, 5, ... 97 and then 1 again.
constexpr int kSenderThreads = 4;
// The tick is part of the gap measured: a GUI thread with nothing to do still shows gaps of about
// 5 ms.
constexpr int kTickMs = 5;
// Goes both into the packets of Send and into the devices' trapCommunity in BuildMap; the two have
// to agree.
const QByteArray kCommunity = "traps";

// The goals are compared with medians over the rounds in Orchestrate. This one is also applied
// tick by tick in ReceiveInProgram, to count the gaps above it.
constexpr double kGapGoalMs = 100;
constexpr double kIntakeGoal = 100000;
constexpr double kTrapCpuGoalUs = 8;
constexpr double kConfirmGoalMs = 1000;
// Resident memory after the storm divided by that before it: 200,000 KiB may grow to 220,000.
constexpr double kMemoryGoal = 1.10;

// steady_clock is CLOCK_MONOTONIC, one clock for every process of the machine.
qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

quint32 SenderAddress(int sender)
{
    return INADDR_LOOPBACK + 1 + quint32(sender);
}

using Figures = QMap<QString, double>;

// "result key=value ..." as one line on standard output.
void PrintResult(const Figures& figures)
{
    QByteArray line = "result";
    // Keys and values are split again at spaces and at the equals sign by ParseResult, so a key
    // may contain neither. Values keep three decimals.
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        line += ' ' + it.key().toLatin1() + '=' + QByteArray::number(it.value(), 'f', 3);
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

Figures ParseResult(const QByteArray& output)
{
    // Lines without the "result " prefix are passed over, so other output on the same channel does
    // no harm. Without a result line the map stays empty, which Orchestrate takes as a failed
    // round.
    Figures figures;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith("result "))
            continue;
        // Seven characters are the prefix with its space. From "sent=200000.000" the equals sign
        // is found at 4, giving the key "sent" and the value 200000; a piece with no sign, or with
        // nothing before it, is dropped.
        for (const QByteArray& pair : line.mid(7).split(' ')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals > 0)
                figures.insert(QString::fromLatin1(pair.left(equals)), pair.mid(equals + 1).toDouble());
        }
    }
    return figures;
}

// Which cores a process of the round runs on.
enum class Cores
{
    Any,
    Receiver,
    Sender
};

Cores CoresFromText(const QByteArray& text)
{
    // Unknown or missing text means Any, that is, no pinning.
    return text == "receiver" ? Cores::Receiver : text == "sender" ? Cores::Sender : Cores::Any;
}

// Receivers on the lower half of the cores, senders on the upper half.
void Pin(Cores cores)
{
    const int count = QThread::idealThreadCount();
    if (cores == Cores::Any || count < 2)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    // With an odd count the upper half is the larger: of 9 cores, receivers get 0 to 3 and senders
    // 4 to 8.
    const int half = count / 2;
    for (int cpu = cores == Cores::Receiver ? 0 : half; cpu < (cores == Cores::Receiver ? half : count); ++cpu)
        CPU_SET(cpu, &set);
    // Process id 0 means the calling thread, and threads it starts later inherit the mask. That is
    // why each mode calls Pin before it starts its own threads. A failure is reported and the
    // round goes on unpinned.
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        std::perror("sched_setaffinity");
}

// CPU time, in nanoseconds, of this process's threads named `name` so far.
qint64 ThreadCpuNs(const QByteArray& name)
{
    // Sums over the threads alive now, so the difference of two calls is the work in between as
    // long as the threads live through both. The kernel keeps 15 characters of a thread's name; a
    // longer `name` would match nothing and give 0.
    qint64 total = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        // The first field of schedstat is the time spent on a core, in nanoseconds.
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

// The senders: `count` traps to the port, paced at `rate` (0: as fast as they can), each from
// the next of the senders' addresses in turn, over a few threads.
int Send(int port, int count, int rate, Cores cores)
{
    Pin(cores);
    // The packets are encoded before the clock starts, so the loop below does little but send.
    // Trap i takes packet i % 48 and socket i % 100: trap 250 carries interface index 11 and comes
    // from 127.0.0.52.
    std::vector<QByteArray> packets;
    for (int ifIndex = 1; ifIndex <= 48; ++ifIndex)
        packets.push_back(TrapPackets::LinkDown(kCommunity, ifIndex));
    std::vector<int> sockets;
    for (int sender = 0; sender < kSenders; ++sender) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // Binding fixes the source address that the receiver sees, which is how one process can
        // pose as 100 devices. The port stays 0, so the kernel picks one.
        local.sin_addr.s_addr = htonl(SenderAddress(sender));
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            std::perror("sender socket");
            return 1;
        }
        sockets.push_back(fd);
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(quint16(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    std::atomic<int> sent = 0;
    std::atomic<qint64> lastNs = 0;
    // Taken before the threads exist, so their start-up counts in every rate derived from firstNs.
    const qint64 firstNs = NowNs();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kSenderThreads; ++t) {
        threads.emplace_back([&, t] {
            int own = 0;
            for (int i = t; i < count; i += kSenderThreads) {
                // Each trap is due at a time reckoned from the start, not from the trap before it,
                // so delays do not add up: at 1,000/s trap 2,500 is due after 2.5 s. The product
                // is formed in 64 bits, as 200,000 times a billion overflows an int.
                if (rate > 0)
                    std::this_thread::sleep_until(start + std::chrono::nanoseconds(qint64(i) * 1'000'000'000 / rate));
                const QByteArray& packet = packets[std::size_t(i) % packets.size()];
                // Counts the datagrams that the kernel took whole; a failed send is neither
                // counted nor repeated, so "sent" can be less than `count`.
                own += sendto(sockets[std::size_t(i) % sockets.size()], packet.constData(), size_t(packet.size()), 0,
                              reinterpret_cast<const sockaddr*>(&target), sizeof target)
                       == packet.size();
            }
            sent += own;
            const qint64 now = NowNs();
            // Keeps the latest finishing time of all threads. When another thread changes lastNs
            // in between, compare_exchange_weak reloads `seen`, and the loop ends once the value
            // stored is no older than this thread's.
            qint64 seen = lastNs;
            while (now > seen && !lastNs.compare_exchange_weak(seen, now)) {
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const int fd : sockets)
        close(fd);
    // Times travel as doubles, which hold whole nanoseconds up to 2^53, about 104 days on this
    // clock; beyond that they are rounded by a nanosecond or so, which does not matter for rates.
    PrintResult({{"sent", sent}, {"firstNs", double(firstNs)}, {"lastSendNs", double(lastNs)}});
    return 0;
}

// Starts the senders' process and hands back its figures once it ended.
class SenderProcess
{
public:
    void Start(int port, int count, int rate, Cores receiverCores)
    {
        // Standard output is kept back for the result line, while error messages go straight to
        // the terminal.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs this same executable in its --send mode; main expects exactly these four values
        // after the mode. A pinned receiver's choice is turned into "sender" here, so callers pass
        // on their own Cores value.
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--send"), QString::number(port), QString::number(count), QString::number(rate),
                         receiverCores == Cores::Any ? QStringLiteral("any") : QStringLiteral("sender")});
    }
    // Also true when the process could not be started, so the loops that wait for it come to an
    // end in that case too.
    bool Finished() const { return m_process.state() == QProcess::NotRunning; }
    // Outside an event loop: whether it ended within `ms`.
    bool WaitFinished(int ms) { return m_process.waitForFinished(ms) || Finished(); }
    Figures Result()
    {
        // Blocks without a limit, and returns at once if the process has already ended. Reading
        // empties the channel, so the figures can be fetched once.
        m_process.waitForFinished(-1);
        return ParseResult(m_process.readAllStandardOutput());
    }

private:
    QProcess m_process;
};

// Until nothing more has come for a second.
void WaitUntilQuiet(const std::function<qint64()>& received)
{
    // Starting at -1 makes for at least one wait, even when nothing was received. This sleeps on
    // the calling thread, so `received` has to be advanced by another thread, as in ReceiveBare,
    // or do the reading itself, as in ReceiveSnmptrapd.
    qint64 seen = -1;
    while (received() != seen) {
        seen = received();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// The peer: the same storm into a bare UDP socket with the trap reader's receive buffer.
int ReceiveBare(int count, int rate, Cores cores)
{
    Pin(cores);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return 1;
    // Linux limits the size to net.core.rmem_max without reporting an error, so the buffer in
    // force may be smaller than asked for.
    int size = 8 * 1024 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    // With this timeout recv returns every 100 ms when no traffic comes, so the reader gets to
    // look at `stop`. Without it the thread would stay in recv after the last trap and the join
    // below would not return.
    timeval wait{0, 100'000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // The socket was bound with port 0; this reads back the port the kernel chose, in network byte
    // order, for the senders to aim at.
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);

    std::atomic<int> received = 0;
    std::atomic<qint64> lastNs = 0;
    std::atomic<bool> stop = false;
    std::thread reader([&] {
        char buffer[2048];
        while (!stop) {
            if (recv(fd, buffer, sizeof buffer, 0) > 0) {
                ++received;
                lastNs = NowNs();
            }
        }
    });
    SenderProcess senders;
    // The socket is bound and the reader running before the first trap is sent. Result blocks this
    // thread until the senders end, and the wait after it lets the reader empty the socket's
    // buffer.
    senders.Start(ntohs(local.sin_port), count, rate, cores);
    Figures figures = senders.Result();
    WaitUntilQuiet([&] { return qint64(received); });
    // The order matters: the reader is told to stop and joined before its socket is closed, and
    // `received` is final only after the join.
    stop = true;
    reader.join();
    close(fd);
    // The same keys as in the program's own round, so that IntakeRate and Lost work on the peers
    // too; here "shown" means received.
    figures.insert(QStringLiteral("shown"), received);
    figures.insert(QStringLiteral("lastShownNs"), double(lastNs));
    PrintResult(figures);
    return 0;
}

// The other peer: snmptrapd, logging one mark per trap to a file.
int ReceiveSnmptrapd(int count, int rate, Cores cores)
{
    Pin(cores);
    QTemporaryDir folder;
    // snmptrapd discards traps from communities it has no access rule for; the single directive
    // written here switches that check off.
    QFile config(folder.filePath(QStringLiteral("snmptrapd.conf")));
    if (!folder.isValid() || !config.open(QIODevice::WriteOnly) || config.write("disableAuthorization yes\n") < 0)
        return 1;
    // Closing writes the buffered text out, so snmptrapd finds it when it starts.
    config.close();
    const int port = SnmpAgent::FreeUdpPort();
    const QString log = folder.filePath(QStringLiteral("traps.log"));
    QProcess trapd;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Puts the files that snmptrapd keeps between runs into the temporary folder, which is deleted
    // with them at the end of the round.
    environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), folder.path());
    trapd.setProcessEnvironment(environment);
    trapd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -f keeps it in the foreground, so QProcess watches the receiver itself and not a parent that
    // forks and leaves. -C with -c makes it read this configuration alone. -F sets the text logged
    // per trap to a bare "|", the mark counted below.
    trapd.start(QStringLiteral("/usr/sbin/snmptrapd"),
                {QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-c"), config.fileName(),
                 QStringLiteral("-m"), QString(), QStringLiteral("-M"), QStringLiteral("/dev/null"),
                 QStringLiteral("-Lf"), log, QStringLiteral("-F"), QStringLiteral("|"),
                 QStringLiteral("udp:127.0.0.1:%1").arg(port)});
    if (!trapd.waitForStarted())
        return 1;
    // It listens once the port can no longer be bound.
    for (;;) {
        // A bind that succeeds means nobody has the port yet, so the probe is closed at once to
        // leave it free. The wait of 10 ms below serves both as the pause between probes and as
        // the check that snmptrapd is still alive.
        const int probe = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        if (!free)
            break;
        if (trapd.waitForFinished(10)) {
            std::fprintf(stderr, "snmptrapd ended before it listened\n");
            return 1;
        }
    }
    // One mark per trap logged, and when the last one was.
    qint64 marks = 0;
    // The moment a mark was read, not when it was logged. It is therefore as coarse as the
    // polling: about 20 ms while the senders run, and a second in WaitUntilQuiet.
    qint64 lastMarkNs = 0;
    qint64 readBytes = 0;
    QFile file(log);
    // The log may not exist at first, so opening is tried again at each call. Reading resumes at
    // readBytes, so a mark is counted once however often this is called.
    const auto received = [&] {
        if (file.isOpen() || file.open(QIODevice::ReadOnly)) {
            file.seek(readBytes);
            const QByteArray more = file.readAll();
            readBytes += more.size();
            if (more.count('|') > 0) {
                marks += more.count('|');
                lastMarkNs = NowNs();
            }
        }
        return marks;
    };
    SenderProcess senders;
    senders.Start(port, count, rate, cores);
    // Polls the log while waiting, so that lastMarkNs follows the storm closely instead of being
    // set after the senders have ended.
    while (!senders.WaitFinished(20))
        received();
    Figures figures = senders.Result();
    WaitUntilQuiet(received);
    trapd.terminate();
    trapd.waitForFinished();
    figures.insert(QStringLiteral("shown"), double(marks));
    figures.insert(QStringLiteral("lastShownNs"), double(lastMarkNs));
    PrintResult(figures);
    return 0;
}

void BuildMap(IItemsContainer* items)
{
    IItem* root = items->GetRootItem();
    ItemParams params;
    items->InitItemParams(&params, 0);
    items->CreateItem(root, &params, true, false);
    // The container just created is taken to be the root's last child; the devices go into it.
    IItem* net = root->GetChild(root->GetChildCount() - 1);
    items->InitItemParams(&params, 1);
    params.catchTraps = true;
    params.trapCommunity = QString::fromLatin1(kCommunity);
    // One set of parameters is reused, with name, position and address replaced for each device.
    // They form a grid of 100 columns at a pitch of 150: device 234 is "D234" at (5100, 300) with
    // the address 10.0.0.234.
    for (int i = 0; i < kDevices; ++i) {
        params.name = QStringLiteral("D%1").arg(i);
        params.position = QPointF((i % 100) * 150.0, (i / 100) * 150.0);
        // The senders on the loopback network; the others where no traffic goes.
        params.address = QHostAddress(i < kSenders ? SenderAddress(i) : 0x0A000000u + quint32(i));
        items->CreateItem(net, &params, true, false);
    }
    items->ShowCurrentContainer();
}

QAbstractItemView* PageView(QTabWidget* tabs, const QString& title)
{
    // A null tab widget gives null, as does a title not found. Pages are matched by the text on
    // their tab, so a renamed tab has to be renamed in the callers too.
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        if (tabs->tabText(i) == title)
            return tabs->widget(i)->findChild<QAbstractItemView*>();
    }
    return nullptr;
}

QAction* ViewAction(QAbstractItemView* view, const QString& name)
{
    // Looks through the actions attached to the view itself, by object name; null when none of
    // them matches.
    const QList<QAction*> actions = view->actions();
    for (QAction* action : actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Runs the event loop for `ms` milliseconds.
void Settle(int ms)
{
    // Unlike a sleep, this keeps timers and posted events running, so work still queued on the GUI
    // thread gets done in the meantime.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Time and GUI-thread CPU time of one action, until the GUI thread has nothing left to do.
void TimeAction(QAction* action, Figures* figures, const QString& name)
{
    const qint64 cpu = ProcessFigures::ThreadCpuMicroseconds();
    const qint64 start = NowNs();
    action->trigger();
    // Events the action posted belong to its cost, so they are delivered before the clock is read;
    // processEvents then handles what else is pending.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The name is a prefix: "confirm" yields confirmMs for elapsed time and confirmCpuMs for the
    // thread's own work, the keys that Orchestrate reads.
    figures->insert(name + QStringLiteral("Ms"), double(NowNs() - start) / 1e6);
    figures->insert(name + QStringLiteral("CpuMs"), double(ProcessFigures::ThreadCpuMicroseconds() - cpu) / 1e3);
}

// The real program as a receiver: `count` traps at `rate`; with `storm`, confirming and
// clearing follow.
int ReceiveInProgram(bool storm, int count, int rate, Cores cores)
{
    Pin(cores);
    QTemporaryDir folder;
    if (!folder.isValid() || !BenchProgramFolder::Prepare(folder.path(), {QStringLiteral("Chronda.so")}))
        return 1;
    const int port = SnmpAgent::FreeUdpPort();
    {
        // The port is stored before the main window is created. The inner block ends the QSettings
        // object's life, and its destructor writes out what is still pending.
        QSettings settings;
        settings.setValue(QStringLiteral("SNMP/TrapPort"), port);
    }
    ModalBoxAnswerer boxes;
    boxes.AnswerBoxes(QMessageBox::Ok, 4);
    auto window = std::make_unique<CMainWindow>();
    window->UpdateActionsForRole();
    // The answer is lined up before OnLogin, because a modal dialog holds up the calling code
    // until someone closes it.
    boxes.HandleNextDialog(LoginAnswer(QStringLiteral("root"), QStringLiteral("p5")));
    window->OnLogin();
    window->resize(1600, 1000);
    window->show();
    IKernel* kernel = window->GetKernel();
    BuildMap(kernel->GetItemsContainer());
    auto* bottom = window->findChild<QTabWidget*>(QStringLiteral("bottomTabWidget"));
    QAbstractItemView* current = PageView(bottom, QStringLiteral("Текущие события"));
    QAbstractItemView* history = PageView(bottom, QStringLiteral("История событий"));
    if (!current || !history) {
        std::fprintf(stderr, "the events log's pages are missing\n");
        return 1;
    }
    // setCurrentWidget accepts a page of the tab widget, not a widget inside one, so this relies
    // on the view being a direct child of its page.
    bottom->setCurrentWidget(current->parentWidget());
    Settle(1000);

    // The direct connection below runs its lambda in whichever thread emits Trap, hence the
    // atomics. Traps are thus counted as they are raised, before anything queued for the GUI
    // thread has been handled.
    std::atomic<int> traps = 0;
    std::atomic<qint64> lastTrapNs = 0;
    QObject::connect(
        kernel->GetSNMP(), &ISNMP::Trap, kernel->GetSNMP(),
        [&](quint64, QString) {
            ++traps;
            lastTrapNs = NowNs();
        },
        Qt::DirectConnection);
    // Plain variables are enough, as the model's signals arrive on the GUI thread, where these are
    // read as well. The row count is taken afresh at each insertion, so rows added in batches are
    // counted correctly.
    int shown = 0;
    qint64 lastShownNs = 0;
    QObject::connect(history->model(), &QAbstractItemModel::rowsInserted, [&] {
        shown = history->model()->rowCount();
        lastShownNs = NowNs();
    });

    // The GUI thread's pulse: the longest gap between two ticks is its longest block; its
    // own CPU time between two ticks tells its work from the scheduler's delays.
    qint64 lastTickNs = NowNs();
    qint64 lastTickCpuUs = ProcessFigures::ThreadCpuMicroseconds();
    qint64 longestGapNs = 0;
    qint64 longestBusyUs = 0;
    int gapsOverGoal = 0;
    QTimer pulse;
    pulse.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        const qint64 now = NowNs();
        const qint64 cpu = ProcessFigures::ThreadCpuMicroseconds();
        longestGapNs = std::max(longestGapNs, now - lastTickNs);
        // Adds 1 for a tick that came too late: 130 ms is 1.3e8 ns against a limit of 1e8. A gap
        // of exactly 100 ms does not count.
        gapsOverGoal += now - lastTickNs > kGapGoalMs * 1e6;
        longestBusyUs = std::max(longestBusyUs, cpu - lastTickCpuUs);
        lastTickNs = now;
        lastTickCpuUs = cpu;
    });

    // What the program holds before the storm, without what the allocator merely keeps.
    malloc_trim(0);
    const long beforeKb = ProcessFigures::ResidentKilobytes();
    // Starting values, subtracted at the end, so that CPU time these threads used during start-up
    // is not charged to the traps.
    const qint64 trapCpuNs = ThreadCpuNs("snmp-traps");
    const qint64 readCpuNs = ThreadCpuNs("snmp-trap-read");
    SenderProcess senders;
    // Set again right before the timer starts; otherwise the first gap would include the memory
    // trim and the reading of /proc above.
    lastTickNs = NowNs();
    lastTickCpuUs = ProcessFigures::ThreadCpuMicroseconds();
    pulse.start(kTickMs);
    senders.Start(port, count, rate, cores);
    {
        // Until the senders are done and every trap is shown, or nothing has come for 3 s.
        QEventLoop loop;
        QTimer check;
        int seenRows = -1;
        int seenTraps = -1;
        qint64 quietSinceNs = NowNs();
        QObject::connect(&check, &QTimer::timeout, [&] {
            // Progress in either count restarts the quiet period, so a log that is still catching
            // up after the last trap is not cut short.
            if (shown != seenRows || traps != seenTraps) {
                seenRows = shown;
                seenTraps = traps;
                quietSinceNs = NowNs();
            }
            // Lost traps never appear, so waiting for the full count alone could go on forever.
            // With 199,990 of 200,000 shown, the loop ends some 3 s after the last change, and
            // those seconds do not enter the intake, which ends at lastShownNs.
            if (senders.Finished() && (shown >= count || NowNs() - quietSinceNs > 3'000'000'000))
                loop.quit();
        });
        check.start(20);
        loop.exec();
    }
    pulse.stop();
    Figures figures = senders.Result();
    figures.insert(QStringLiteral("shown"), shown);
    figures.insert(QStringLiteral("lastShownNs"), double(lastShownNs));
    figures.insert(QStringLiteral("traps"), traps);
    figures.insert(QStringLiteral("lastTrapNs"), double(lastTrapNs));
    figures.insert(QStringLiteral("gapMs"), double(longestGapNs) / 1e6);
    figures.insert(QStringLiteral("gapsOverGoal"), gapsOverGoal);
    figures.insert(QStringLiteral("busyMs"), double(longestBusyUs) / 1e3);
    // The total over the round in microseconds; Orchestrate divides it by the number of traps.
    figures.insert(QStringLiteral("trapCpuUs"), double(ThreadCpuNs("snmp-traps") - trapCpuNs) / 1e3);
    figures.insert(QStringLiteral("readCpuUs"), double(ThreadCpuNs("snmp-trap-read") - readCpuNs) / 1e3);

    if (storm) {
        // Lets leftovers of the storm finish, so they are not timed as part of confirming.
        // Selecting the rows is kept outside the timed action too.
        Settle(500);
        current->selectAll();
        TimeAction(ViewAction(current, QStringLiteral("confirmAction")), &figures, QStringLiteral("confirm"));
        // Rows still on the current page after confirming; Orchestrate wants 0 here in every
        // round.
        figures.insert(QStringLiteral("leftUnconfirmed"), current->model()->rowCount());
        TimeAction(ViewAction(current, QStringLiteral("saveAndClearAction")), &figures, QStringLiteral("clear"));
        figures.insert(QStringLiteral("leftRows"), history->model()->rowCount());
        // Objects released with deleteLater are not freed by a plain processEvents call, so their
        // deletion is forced here, before the memory is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settle(500);
        figures.insert(QStringLiteral("beforeKb"), beforeKb);
        // No malloc_trim comes before this reading, unlike the one for beforeKb, so freed memory
        // that the allocator still holds counts as growth.
        figures.insert(QStringLiteral("afterKb"), ProcessFigures::ResidentKilobytes());
        figures.insert(QStringLiteral("peakKb"), SizeRuns::PeakKilobytes());
    }
    PrintResult(figures);
    kernel->ClearModified();
    window->close();
    return 0;
}

// One round in a process of its own; its figures, empty when it failed.
Figures RunRound(const QStringList& arguments)
{
    QProcess round;
    round.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    round.start(QCoreApplication::applicationFilePath(), arguments);
    // Waits without a limit. A process that could not start or returned anything but 0 gives an
    // empty map, even if it had printed figures.
    if (!round.waitForFinished(-1) || round.exitCode() != 0)
        return {};
    return ParseResult(round.readAllStandardOutput());
}

double IntakeRate(const Figures& round)
{
    // 200,000 traps sent over 2 s make 100,000/s. The traps sent are divided, not those shown, so
    // loss does not lower the rate and has to be judged separately. If nothing was shown,
    // lastShownNs is 0, the span is negative and the rate is 0.
    const double spanNs = round.value("lastShownNs") - round.value("firstNs");
    return spanNs > 0 ? round.value("sent") * 1e9 / spanNs : 0;
}

double Lost(const Figures& round)
{
    return round.value("sent") - round.value("shown");
}

QList<double> Each(const QList<Figures>& rounds, const std::function<double(const Figures&)>& figure)
{
    QList<double> values;
    for (const Figures& round : rounds)
        values.append(figure(round));
    return values;
}

const char* Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

double SendRate(const Figures& round)
{
    const double spanNs = round.value("lastSendNs") - round.value("firstNs");
    return spanNs > 0 ? round.value("sent") * 1e9 / spanNs : 0;
}

double LostRounds(const QList<Figures>& rounds)
{
    // Counts rounds with any loss at all, which a median hides: if 4 of 10 rounds lose traps, the
    // median loss is still 0.
    return double(std::count_if(rounds.cbegin(), rounds.cend(), [](const Figures& r) { return Lost(r) > 0; }));
}

int Orchestrate(int rounds, int stormTraps, int stormRate, int steadySeconds, bool pin)
{
    using ProcessFigures::Median;
    const int cores = QThread::idealThreadCount();
    std::printf("Events log of the real program under traps from another process; %d rounds, load average %.1f on "
                "%d cores at the start%s\n",
                rounds, ProcessFigures::LoadAverage(), cores,
                pin ? "; receivers on the lower half of the cores, senders on the upper" : "");
    const QString receiver = pin ? QStringLiteral("receiver") : QStringLiteral("any");
    QList<Figures> storms;
    QList<Figures> bares;
    QList<Figures> trapds;
    QList<double> loads;
    // The three receivers take turns within a round, so a change in the machine's load over the
    // run affects them alike.
    for (int round = 1; round <= rounds; ++round) {
        const QStringList args{QString::number(stormTraps), QString::number(stormRate), receiver};
        const double load = ProcessFigures::LoadAverage();
        const Figures storm = RunRound(QStringList{QStringLiteral("--storm")} + args);
        const Figures bare = RunRound(QStringList{QStringLiteral("--bare")} + args);
        const Figures trapd = RunRound(QStringList{QStringLiteral("--snmptrapd")} + args);
        // One failed round ends the whole bench with exit code 1, as opposed to 2 for goals that
        // were missed.
        if (storm.isEmpty() || bare.isEmpty() || trapd.isEmpty()) {
            std::printf("round %d failed\n", round);
            return 1;
        }
        storms.append(storm);
        bares.append(bare);
        trapds.append(trapd);
        loads.append((load + ProcessFigures::LoadAverage()) / 2);
        std::printf("  storm round %d: sent %.0f at %.0f/s, trap reader %.0f, shown %.0f; intake %.0f/s; trap thread "
                    "%.2f us/trap, reader %.2f us/trap; GUI gap %.1f ms (busy %.1f ms); confirm %.0f ms (CPU %.0f "
                    "ms), left %.0f; clear %.0f ms; memory %.0f -> %.0f KiB (peak %.0f); bare UDP: %.0f received, "
                    "%.0f/s; snmptrapd: %.0f logged, %.0f/s; load %.1f\n",
                    round, storm.value("sent"), SendRate(storm), storm.value("traps"), storm.value("shown"),
                    IntakeRate(storm), storm.value("trapCpuUs") / storm.value("traps"),
                    storm.value("readCpuUs") / storm.value("traps"), storm.value("gapMs"), storm.value("busyMs"),
                    storm.value("confirmMs"), storm.value("confirmCpuMs"), storm.value("leftUnconfirmed"),
                    storm.value("clearMs"), storm.value("beforeKb"), storm.value("afterKb"), storm.value("peakKb"),
                    bare.value("shown"), IntakeRate(bare), trapd.value("shown"), IntakeRate(trapd), loads.last());
        std::fflush(stdout);
    }
    QList<Figures> steadies;
    for (int round = 1; round <= rounds && steadySeconds > 0; ++round) {
        // The number of traps is the duration times the rate: 60 s at 1,000/s are 60,000 traps.
        // With 0 seconds the loop is not entered and the steady case is left out.
        const Figures steady = RunRound(
            {QStringLiteral("--steady"), QString::number(steadySeconds * 1000), QStringLiteral("1000"), receiver});
        if (steady.isEmpty()) {
            std::printf("steady round %d failed\n", round);
            return 1;
        }
        steadies.append(steady);
        std::printf("  steady round %d: sent %.0f, shown %.0f, GUI gap %.1f ms (busy %.1f ms); load %.1f\n", round,
                    steady.value("sent"), steady.value("shown"), steady.value("gapMs"), steady.value("busyMs"),
                    ProcessFigures::LoadAverage());
        std::fflush(stdout);
    }

    const double gap = Median(Each(storms, [](const Figures& r) { return r.value("gapMs"); }));
    const double intake = Median(Each(storms, IntakeRate));
    const QList<double> losses = Each(storms, Lost);
    const double lostRounds = LostRounds(storms);
    // The divisor is at least 1, so a round in which no trap arrived does not divide by zero.
    const double trapCpu =
        Median(Each(storms, [](const Figures& r) { return r.value("trapCpuUs") / std::max(1.0, r.value("traps")); }));
    const double confirm = Median(Each(storms, [](const Figures& r) { return r.value("confirmMs"); }));
    // Not a median: a single round with an unconfirmed row misses the goal.
    const bool confirmedAll =
        std::all_of(storms.cbegin(), storms.cend(), [](const Figures& r) { return r.value("leftUnconfirmed") == 0; });
    const double memory =
        Median(Each(storms, [](const Figures& r) { return r.value("afterKb") / r.value("beforeKb"); }));
    // The rate up to the Trap signal, before the log. Set beside the intake it shows where time is
    // spent: if this is high and the intake low, the delay lies between the signal and the shown
    // row.
    const double readerRate = Median(Each(storms, [](const Figures& r) {
        const double spanNs = r.value("lastTrapNs") - r.value("firstNs");
        return spanNs > 0 ? r.value("traps") * 1e9 / spanNs : 0;
    }));
    const double readerLost = Median(Each(storms, [](const Figures& r) { return r.value("sent") - r.value("traps"); }));
    const double load = Median(loads);

    const bool gapMet = gap <= kGapGoalMs;
    // Speed alone is not enough, as IntakeRate ignores loss. A storm paced below kIntakeGoal
    // cannot reach it either: at 50,000/s the intake comes out at about 50,000.
    const bool intakeMet = intake >= kIntakeGoal && lostRounds == 0;
    const bool trapCpuMet = trapCpu <= kTrapCpuGoalUs;
    const bool confirmMet = confirm <= kConfirmGoalMs && confirmedAll;
    const bool memoryMet = memory <= kMemoryGoal;
    std::printf("Storm of %d linkDown traps %s from %d senders among %d devices; medians of %d rounds at load %.1f "
                "(median of the rounds) on %d cores:\n",
                stormTraps, stormRate > 0 ? qPrintable(QStringLiteral("paced at %1/s").arg(stormRate)) : "unpaced",
                kSenders, kDevices, rounds, load, cores);
    std::printf("  longest GUI gap  : %.1f ms (goal <= %.0f ms) %s; the GUI thread's longest work between two "
                "ticks %.1f ms of CPU time (a gap beyond it is the wait for a core)\n",
                gap, kGapGoalMs, Verdict(gapMet),
                Median(Each(storms, [](const Figures& r) { return r.value("busyMs"); })));
    std::printf("  intake           : %.0f traps/s sent / (first send -> last row shown)%s, senders %.0f/s; lost %.0f "
                "(median; rounds with loss %.0f of %d) (goal >= %.0f/s, nothing lost) %s\n",
                intake, stormRate > 0 ? " (the pace, not the capacity)" : "", Median(Each(storms, SendRate)),
                Median(losses), lostRounds, rounds, kIntakeGoal, Verdict(intakeMet));
    std::printf(
        "  trap thread      : %.2f us of CPU time per trap (goal <= %.0f us) %s; the reader thread %.2f us\n", trapCpu,
        kTrapCpuGoalUs, Verdict(trapCpuMet),
        Median(Each(storms, [](const Figures& r) { return r.value("readCpuUs") / std::max(1.0, r.value("traps")); })));
    std::printf(
        "  confirm-all      : %.0f ms until the GUI thread is free, %.0f ms of its CPU time (goal <= %.0f ms, every "
        "row confirmed) %s; then \"Сохранить и очистить\" %.0f ms\n",
        confirm, Median(Each(storms, [](const Figures& r) { return r.value("confirmCpuMs"); })), kConfirmGoalMs,
        Verdict(confirmMet), Median(Each(storms, [](const Figures& r) { return r.value("clearMs"); })));
    std::printf("  memory           : %.3f x before once confirmed and cleared (goal <= %.2f) %s\n", memory,
                kMemoryGoal, Verdict(memoryMet));
    std::printf("  where traps go   : trap reader %.0f traps/s (first send -> last Trap signal), lost %.0f before the "
                "log\n",
                readerRate, readerLost);
    std::printf("  peers            : bare UDP receiver %.0f/s, lost %.0f (rounds with loss %.0f of %d); snmptrapd "
                "%.0f/s, lost %.0f (rounds with loss %.0f of %d)\n",
                Median(Each(bares, IntakeRate)), Median(Each(bares, Lost)), LostRounds(bares), rounds,
                Median(Each(trapds, IntakeRate)), Median(Each(trapds, Lost)), LostRounds(trapds), rounds);
    // Stays true when the steady case was left out, so that it does not affect the exit code.
    bool steadyMet = true;
    if (!steadies.isEmpty()) {
        const double steadyGap = Median(Each(steadies, [](const Figures& r) { return r.value("gapMs"); }));
        const double steadyLost = Median(Each(steadies, Lost));
        // The gap is judged by its median, but a single lost trap in any round misses the goal.
        steadyMet = steadyGap <= kGapGoalMs
                    && std::all_of(steadies.cbegin(), steadies.cend(), [](const Figures& r) { return Lost(r) == 0; });
        std::printf("Steady 1000 traps/s for %d s; medians of %d rounds:\n", steadySeconds, int(steadies.size()));
        std::printf("  shown %.0f of %.0f, longest GUI gap %.1f ms (goal: all shown, <= %.0f ms) %s; the GUI thread's "
                    "longest work between two ticks %.1f ms of CPU time\n",
                    steadies.first().value("sent") - steadyLost, steadies.first().value("sent"), steadyGap, kGapGoalMs,
                    Verdict(steadyMet), Median(Each(steadies, [](const Figures& r) { return r.value("busyMs"); })));
    }
    std::printf("load average %.1f at the end\n", ProcessFigures::LoadAverage());
    return gapMet && intakeMet && trapCpuMet && confirmMet && memoryMet && steadyMet ? 0 : 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // Comes before anything else, since the program may be run again from here as another user and
    // whatever was set up earlier would be lost.
    NormalUser::BecomeOne(argv);
    // Handled before QApplication is created, because the senders need neither a GUI nor an event
    // loop. Six arguments are the program's name, the mode and the four values from
    // SenderProcess::Start.
    if (argc > 1 && QByteArray(argv[1]) == "--send")
        return argc == 6 ? Send(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt(),
                                CoresFromText(argv[5]))
                         : 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's own keyring stays out of it.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // A QSettings object made without arguments finds its storage by these two names, so they have
    // to be set before ReceiveInProgram stores the trap port.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int count = args.value(2).toInt();
    const int rate = args.value(3).toInt();
    const Cores cores = CoresFromText(args.value(4).toLatin1());
    if (mode == QStringLiteral("--bare"))
        return ReceiveBare(count, rate, cores);
    if (mode == QStringLiteral("--snmptrapd"))
        return ReceiveSnmptrapd(count, rate, cores);
    if (mode == QStringLiteral("--storm") || mode == QStringLiteral("--steady"))
        return ReceiveInProgram(mode == QStringLiteral("--storm"), count, rate, cores);
    // Without a known mode this is the parent process, and the first argument is read as the
    // number of rounds. Arguments go by position, so "pin" takes effect only as the fifth, after
    // the other four.
    return Orchestrate(args.value(1, QStringLiteral("10")).toInt(), args.value(2, QStringLiteral("200000")).toInt(),
                       args.value(3, QStringLiteral("0")).toInt(), args.value(4, QStringLiteral("60")).toInt(),
                       args.value(5) == QStringLiteral("pin"));
}
