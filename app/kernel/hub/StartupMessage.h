#pragma once

#include <QString>

// A problem found while the kernel starts, shown once after start-up.
struct StartupMessage
{
    // 1 warning, 2 critical.
    int level = 0;
    QString text;
    // What the text leaves out (a long list); empty for none.
    QString details;
};
