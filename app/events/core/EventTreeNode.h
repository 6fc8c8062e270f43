#pragma once

#include <QList>
#include <QString>

class EventTypeEntry;

// One node of the event model's tree: the invisible root, a group, or a type.
// The model owns every node; a type node does not own its entry.
struct EventTreeNode
{
    EventTreeNode* parentNode = nullptr;
    QList<EventTreeNode*> children;
    // Position among the parent's children; -1 until placed.
    int row = -1;
    // Group name, or the type's identifier.
    QString name;
    bool isTypeNode = false;
    EventTypeEntry* entry = nullptr;
};
