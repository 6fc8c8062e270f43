// Reads a load job (MibCheckJob) on standard input, makes the load's libsmi calls and
// walks the tree as the program would, and reports each step on standard output before
// and after it, so that the program can tell on which file a crash or a hang happened.
#include "MibCheckJob.h"
#include "MibLoadRun.h"

#include <QFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

void Say(const char* step, qsizetype value)
{
    std::printf("%s %lld\n", step, static_cast<long long>(value));
    std::fflush(stdout);
}

// For tests only: "abort:NAME" or "hang:NAME" makes the check crash or hang on the file
// of that name, as libsmi does on some real files; "walk:NAME" makes it crash in the
// walk after the loads when that file was loaded.
void InjectFault(const char* step, const QByteArray& path)
{
    const QByteArray fault = qgetenv("QUAXEL_TEST_MIBCHECK_FAULT");
    const qsizetype colon = fault.indexOf(':');
    if (colon < 0 || fault.left(colon) != step || path.mid(path.lastIndexOf('/') + 1) != fault.mid(colon + 1))
        return;
    if (qstrcmp(step, "hang") == 0) {
        for (;;)
            QThread::sleep(60);
    }
    std::abort();
}

} // namespace

int main()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    MibCheckJob job;
    if (!job.Read(input.readAll()))
        return 2;
    if (!MibLoadRun::Start(job.libsmiPath))
        return 3;
    for (qsizetype i = 0; i < job.entries.size(); ++i) {
        Say("S", i);
        InjectFault("abort", job.entries.at(i).path);
        InjectFault("hang", job.entries.at(i).path);
        MibLoadRun::LoadFile(job.entries.at(i));
        Say("E", i);
    }
    Say("W", job.entries.size());
    for (const MibLoadPlan::Entry& entry : std::as_const(job.entries))
        InjectFault("walk", entry.path);
    qsizetype nodes = 0;
    MibLoadRun::Walk(MibLoadRun::TreeTop(), [&nodes](SmiNode* node, int) {
        MibLoadRun::Touch(node);
        ++nodes;
    });
    MibLoadRun::Stop();
    Say("K", nodes);
    return 0;
}
