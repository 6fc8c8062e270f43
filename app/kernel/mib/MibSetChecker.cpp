#include "MibSetChecker.h"

#include "MibCheckJob.h"
#include "MibLogging.h"

MibSetChecker::MibSetChecker(const QString& program, const QByteArray& libsmiPath,
                             const QList<MibLoadPlan::Entry>& entries, int stepLimitMs, QObject* parent)
    : QObject(parent)
    , m_program(program)
    , m_libsmiPath(libsmiPath)
    , m_entries(entries)
{
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(stepLimitMs);
    connect(&m_stepTimer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_process)
            m_process->kill();
    });
}

MibSetChecker::~MibSetChecker()
{
    Cancel();
}

void MibSetChecker::Start()
{
    for (int i = 0; i < m_entries.size(); ++i)
        m_active.append(i);
    RunMain();
}

void MibSetChecker::Cancel()
{
    m_stopped = true;
    m_stepTimer.stop();
    DropProcess();
}

void MibSetChecker::DropProcess()
{
    // The process may be the sender of the signal being handled: it goes later.
    if (!m_process)
        return;
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(5000);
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
    Run(m_active.size());
}

void MibSetChecker::RunProbe()
{
    m_mode = Mode::Probe;
    if (m_bad - m_good <= 1) {
        // The file whose addition makes the set fail.
        LeaveOut(m_bad - 1, tr("libsmi завершился аварийно или завис при обходе MIB-дерева после загрузки этого "
                               "файла"));
        return;
    }
    m_probeLength = (m_good + m_bad) / 2;
    Run(m_probeLength);
}

void MibSetChecker::Run(qsizetype length)
{
    MibCheckJob job;
    job.libsmiPath = m_libsmiPath;
    for (qsizetype i = 0; i < length; ++i)
        job.entries.append(m_entries.at(m_active.at(i)));

    m_output.clear();
    m_started = -1;
    m_ended = -1;
    m_walking = false;
    m_survived = false;
    m_timedOut = false;
    DropProcess();
    m_process = new QProcess(this);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &MibSetChecker::OnOutput);
    connect(m_process, &QProcess::finished, this, &MibSetChecker::OnFinished);
    m_process->start(m_program, QStringList());
    if (!m_process->waitForStarted(-1)) {
        qCWarning(lcMib, "The MIB check program %s does not start", qPrintable(m_program));
        Cancel();
        emit Unusable(tr("программа проверки MIB-файлов %1 не запускается; переустановите программу").arg(m_program));
        return;
    }
    m_process->write(job.Write());
    m_process->closeWriteChannel();
    m_stepTimer.start();
}

void MibSetChecker::OnOutput()
{
    m_output += m_process->readAllStandardOutput();
    for (qsizetype end = m_output.indexOf('\n'); end >= 0; end = m_output.indexOf('\n')) {
        const QByteArray line = m_output.left(end);
        m_output.remove(0, end + 1);
        const QList<QByteArray> parts = line.split(' ');
        const qsizetype value = parts.size() > 1 ? parts.at(1).toLongLong() : -1;
        m_stepTimer.start();
        if (parts.first() == "S") {
            m_started = value;
        } else if (parts.first() == "E") {
            m_ended = value;
            // Files beyond the accepted ones are accepted as the child survives them.
            if (m_mode == Mode::Main && value == m_accepted && value < m_active.size()) {
                ++m_accepted;
                emit Accepted(m_active.at(value));
                if (m_stopped)
                    return;
            }
        } else if (parts.first() == "W") {
            m_walking = true;
        } else if (parts.first() == "K") {
            // Done: the child's own exit (its memory freed, sanitizers' reports) is not awaited.
            m_survived = true;
            DropProcess();
            Conclude();
            return;
        }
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
    m_stepTimer.stop();
    if (m_stopped)
        return;
    if (m_mode == Mode::Probe) {
        (m_survived ? m_good : m_bad) = m_probeLength;
        RunProbe();
    } else if (m_survived) {
        emit Finished();
    } else {
        OnFailure();
    }
}

void MibSetChecker::OnFailure()
{
    const bool inFile = m_started >= 0 && m_started > m_ended;
    if (inFile) {
        LeaveOut(m_started,
                 m_timedOut ? tr("libsmi не закончил загрузку этого файла за %1 с").arg(m_stepTimer.interval() / 1000.0)
                            : tr("libsmi завершился аварийно при загрузке этого файла"));
        return;
    }
    if (!m_walking) {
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

void MibSetChecker::LeaveOut(qsizetype position, const QString& reason)
{
    const int entry = m_active.takeAt(position);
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
