/*
 * Replaces a root process with setpriv, which gives up the user, the group and the supplementary
 * groups and then runs the original command line.
 */
#include "NormalUser.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace NormalUser {

void BecomeOne(char* argv[])
{
    if (geteuid() != 0 || getenv("QUAXEL_BENCH_AS_USER"))
        return;
    // The mark outlives the exec, so the second start returns above instead of starting itself
    // again.
    setenv("QUAXEL_BENCH_AS_USER", "1", 1);
    setenv("HOME", "/tmp", 1);
    std::vector<char*> args{const_cast<char*>("setpriv"), const_cast<char*>("--reuid=nobody"),
                            const_cast<char*>("--regid=nogroup"), const_cast<char*>("--clear-groups"),
                            const_cast<char*>("--")};
    for (int i = 0; argv[i]; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv("/usr/bin/setpriv", args.data());
    std::perror("setpriv");
    std::exit(1);
}

} // namespace NormalUser
