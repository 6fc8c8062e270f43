#pragma once

#include <QString>

// One row of the SNMPc hub-names table. Views hold its address, so it never moves while in the table.
struct HubnameEntry
{
    // sysObjectID pattern as the hub-names file writes it (quotes and a leading "--" included).
    QString Id;
    // Device-view definition file, relative to the hubview folder; may be empty.
    QString BitFile;
};
