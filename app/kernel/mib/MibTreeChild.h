#pragma once

#include <QString>

// A node of the MIB tree as the tree model shows it below its parent.
struct MibTreeChild
{
    QString oid;
    bool hasChildren = false;
};
