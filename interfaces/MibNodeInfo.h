#pragma once

#include <QString>

// Description of one MIB node, filled by ISMIData::GetNodeInfo.
struct MibNodeInfo
{
    // The node's MIB descriptor.
    QString name;
    // "Node", "Scalar", "Table", ...; "Unknown" for any other kind.
    QString kind;
    // "Read only", "Read/write", ...; empty for any other access.
    QString access;
};
