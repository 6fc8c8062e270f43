#include "MibSetChecker.h"

#include "MibCheckJob.h"
#include "MibLogging.h"

#include <unistd.h>

#include <utility>

namespace {

// The child enforces its own limits; this one only catches a child that cannot.
constexpr int SafetyFactor = MibCheckJob::WallSafetyFactor + 5;
constexpr int SafetyMarginMs = 10000;

} // namespace

MibSetChecker::MibSetChecker(const QString& program, const QByteArray& libsmiPath,
                             const QList<MibLoadPlan::Entry>& entries, int stepLimitMs, QObject* parent)
    : QObject(parent)
    , m_program(program)
    , m_libsmiPath(libsmiPath)
    , m_entries(entries)
    , m_stepLimitMs(stepLimitMs)
{
    m_safetyTimer.setSingleShot(true);
    m_safetyTimer.setInterval(SafetyFactor * stepLimitMs + SafetyMarginMs);
    connect(&m_safetyTimer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_process)
            m_process->kill();
    });
}

MibSetChecker::~MibSetChecker()
{
    Cancel();
}

void MibSetChecker::Start(const QList<int>& order, const QSet<int>& context, const QByteArray& firstJob)
{
    m_active = order;
    m_context = context;
    m_firstJob = firstJob;
    RunMain();
}

void MibSetChecker::Cancel()
{
    m_stopped = true;
    m_safetyTimer.stop();
    DropProcess();
}

void MibSetChecker::DropProcess()
{
    // The process may be the sender of the signal being handled: it goes later.
    if (!m_process)
        return;
    m_process->disconnect(this);
    // Asked to end, the check ends its other processes first: none is left holding a
    // MIB set's memory.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process->deleteLater();
    m_process = nullptr;
}

void MibSetChecker::RunMain()
{
    m_mode = Mode::Main;
    if (m_active.isEmpty()) {
        emit Finished();
        return;
    }
    Run(m_active.size(), std::exchange(m_firstJob, QByteArray()));
}

void MibSetChecker::RunProbe()
{
    m_mode = Mode::Probe;
    if (m_bad - m_good <= 1) {
        // The file whose addition makes the set fail.
        LeaveOut(m_bad - 1, ReasonText("walk"));
        return;
    }
    m_probeLength = (m_good + m_bad) / 2;
    Run(m_probeLength);
}

void MibSetChecker::Run(qsizetype length, const QByteArray& job)
{
    m_output.clear();
    m_started = -1;
    m_ended = -1;
    m_walking = false;
    m_survived = false;
    m_timedOut = false;
    m_walkFailed = false;
    m_walkEntry = -1;
    m_probeSpoilt = false;
    DropProcess();
    m_process = new QProcess(this);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &MibSetChecker::OnOutput);
    connect(m_process, &QProcess::finished, this, &MibSetChecker::OnFinished);
    m_process->start(m_program, QStringList());
    if (!m_process->waitForStarted(-1)) {
        qCWarning(lcMib, "The MIB check program %s does not start", qPrintable(m_program));
        Cancel();
        emit NotStarted();
        return;
    }
    m_process->write(
        !job.isEmpty()
            ? job
            : MibCheckJob::Of(m_libsmiPath, m_stepLimitMs, m_entries, m_active.mid(0, length), m_context).Write());
    m_process->closeWriteChannel();
    m_safetyTimer.start();
}

void MibSetChecker::OnOutput()
{
    QProcess* process = m_process;
    m_output += process->readAllStandardOutput();
    // The lines read so far are taken from the front once: a burst of them costs no
    // more than their length.
    qsizetype start = 0;
    for (qsizetype end = m_output.indexOf('\n'); end >= 0; end = m_output.indexOf('\n', start)) {
        const QByteArray line = m_output.mid(start, end - start);
        start = end + 1;
        m_safetyTimer.start();
        OnLine(line.split(' '));
        // A run started meanwhile reads its own output.
        if (m_stopped || m_process != process)
            return;
    }
    m_output.remove(0, start);
}

void MibSetChecker::OnLine(const QList<QByteArray>& parts)
{
    const QByteArray& step = parts.first();
    const int entry = parts.size() > 1 ? parts.at(1).toInt() : -1;
    const QByteArray reason = parts.value(2);
    if (step == "S") {
        m_started = entry;
    } else if (step == "E") {
        m_ended = entry;
        // Files beyond the accepted ones are accepted as the child survives them.
        if (m_mode == Mode::Main && m_accepted < m_active.size() && m_active.at(m_accepted) == entry) {
            ++m_accepted;
            emit Accepted(entry);
        }
    } else if (step == "L") {
        // The child left the file out and goes on without it.
        const qsizetype position = m_active.indexOf(entry);
        if (position < 0)
            return;
        if (reason == "crash" && m_mode == Mode::Main && Retry(position))
            return;
        m_active.removeAt(position);
        Drop(entry);
        m_probeSpoilt = m_mode == Mode::Probe;
        qCWarning(lcMib, "MIB file %s left out: %s", m_entries.at(entry).path.constData(), reason.constData());
        emit LeftOut(entry, ReasonText(reason));
    } else if (step == "W") {
        m_walking = true;
    } else if (step == "X") {
        m_walkFailed = true;
        m_walkEntry = entry;
    } else if (step == "K") {
        // Done: concluded when the child has ended its processes and exited.
        m_survived = true;
    }
}

void MibSetChecker::OnFinished()
{
    OnOutput();
    if (m_process)
        Conclude();
}

void MibSetChecker::Conclude()
{
    m_safetyTimer.stop();
    DropProcess();
    if (m_stopped)
        return;
    if (m_mode == Mode::Probe) {
        if (m_probeSpoilt) {
            RunMain();
            return;
        }
        (m_survived ? m_good : m_bad) = m_probeLength;
        RunProbe();
    } else if (m_survived) {
        emit Finished();
    } else if (m_walkFailed && m_walkEntry >= 0 && m_active.contains(m_walkEntry)) {
        LeaveOut(m_active.indexOf(m_walkEntry), ReasonText("walk"));
    } else {
        OnFailure();
    }
}

void MibSetChecker::OnFailure()
{
    // The child could not go on by itself (no copy of its state was left): the file it
    // was loading is left out and the check starts again.
    const bool inFile = m_started >= 0 && m_started != m_ended;
    if (inFile && !m_timedOut && m_active.contains(m_started) && Retry(m_active.indexOf(m_started)))
        return;
    if (inFile && m_active.contains(m_started)) {
        LeaveOut(m_active.indexOf(m_started), ReasonText(m_timedOut ? "hang" : "crash"));
        return;
    }
    if (!m_walking && !m_walkFailed) {
        qCWarning(lcMib, "The MIB check program fails before it loads any file");
        Cancel();
        emit Unusable(tr("программа проверки MIB-файлов завершилась, не начав загрузку"));
        return;
    }
    // Halve the set: the empty one passes, the whole one fails.
    m_good = 0;
    m_bad = m_active.size();
    RunProbe();
}

void MibSetChecker::Drop(int entry)
{
    // Found by no later search: an importer loads without the file rather than with it.
    const QByteArray& link = m_entries.at(entry).link;
    if (!link.isEmpty())
        ::unlink(link.constData());
}

void MibSetChecker::LeaveOut(qsizetype position, const QString& reason)
{
    const int entry = m_active.takeAt(position);
    Drop(entry);
    qCWarning(lcMib, "MIB file %s left out: %s", m_entries.at(entry).path.constData(), qPrintable(reason));
    emit LeftOut(entry, reason);
    if (m_stopped)
        return;
    if (position < m_accepted) {
        m_accepted = 0;
        emit Restarted();
        if (m_stopped)
            return;
    }
    RunMain();
}

bool MibSetChecker::Retry(qsizetype position)
{
    const int entry = m_active.at(position);
    if (m_retried.contains(entry))
        return false;
    QList<int> front = ImportedBy(position);
    // The entries it imports from come before it already: moved, it would see the same state.
    if (front.size() == position)
        return false;
    m_retried.insert(entry);
    DropProcess();
    m_safetyTimer.stop();
    qCInfo(lcMib,
           "libsmi crashed on MIB file %s after the files before it; it is tried again after only the "
           "files it imports",
           m_entries.at(entry).path.constData());
    front.append(entry);
    QList<int> order = front;
    for (int other : std::as_const(m_active)) {
        if (!front.contains(other))
            order.append(other);
    }
    m_active = order;
    // The child took the file off the search path before it said so.
    const MibLoadPlan::Entry& moved = m_entries.at(entry);
    if (!moved.link.isEmpty())
        ::symlink(moved.path.constData(), moved.link.constData());
    if (m_accepted > 0) {
        m_accepted = 0;
        emit Restarted();
        if (m_stopped)
            return true;
    }
    RunMain();
    return true;
}

QList<int> MibSetChecker::ImportedBy(qsizetype position) const
{
    QHash<QString, qsizetype> providers;
    for (qsizetype i = 0; i < m_active.size(); ++i) {
        for (const QString& module : m_entries.at(m_active.at(i)).modules)
            providers.insert(module, qMin(providers.value(module, i), i));
    }
    QList<bool> needed(m_active.size(), false);
    QList<qsizetype> pending{position};
    while (!pending.isEmpty()) {
        for (const QString& module : m_entries.at(m_active.at(pending.takeLast())).imports) {
            const qsizetype provider = providers.value(module, -1);
            if (provider >= 0 && provider != position && !needed.at(provider)) {
                needed[provider] = true;
                pending.append(provider);
            }
        }
    }
    QList<int> entries;
    for (qsizetype i = 0; i < m_active.size(); ++i) {
        if (needed.at(i))
            entries.append(m_active.at(i));
    }
    return entries;
}

QString MibSetChecker::ReasonText(const QByteArray& reason) const
{
    if (reason == "hang")
        return tr("libsmi не закончил загрузку этого файла за %1 с").arg(m_stepLimitMs / 1000.0);
    if (reason == "walk")
        return tr("libsmi завершился аварийно или завис при обходе MIB-дерева после загрузки этого файла");
    return tr("libsmi завершился аварийно при загрузке этого файла");
}
