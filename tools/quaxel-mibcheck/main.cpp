// Reads a load job (MibCheckJob) on standard input and checks it: the load's libsmi
// calls and the walk of the tree as the program makes them, each step reported on
// standard output before and after it, so that the program knows which files are safe
// to load and which ones libsmi dies or hangs on.
#include "CheckSupervisor.h"
#include "MibCheckJob.h"

#include <QFile>

int main()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    MibCheckJob job;
    if (!job.Read(input.readAll()))
        return 2;
    return CheckSupervisor(job).Run();
}
