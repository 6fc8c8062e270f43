/*
 * Starts the program anew for one size at a time, because the kernel's peak figure for a process
 * never falls again.
 */
#include "SizeRuns.h"

#include <QCoreApplication>
#include <QProcess>

#include <sys/resource.h>

namespace SizeRuns {

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double PeakMebibytes()
{
    return double(PeakKilobytes()) / 1024.0;
}

int RunEach(std::initializer_list<int> sizes)
{
    for (int count : sizes) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QString::number(count)});
        // -1 waits without a time limit; a run that could not start ends the series too.
        if (!run.waitForFinished(-1) || run.exitCode() != 0)
            return 1;
    }
    return 0;
}

} // namespace SizeRuns
