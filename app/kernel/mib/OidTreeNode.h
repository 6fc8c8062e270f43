#pragma once

#include <QList>
#include <QString>

class MibTrapCollector;
struct MibTreeEntry;

// One node of the MIB tree. Its constructor builds its whole subtree from the MIB
// database's walk and then hands its own entry to the collector, so the collector sees
// the nodes in post-order.
class OidTreeNode
{
public:
    // The hidden root: its one child carries the same OID and the walk's nodes below it.
    OidTreeNode(const QString& oid, const QList<MibTreeEntry>& walk, MibTrapCollector* collector);
    ~OidTreeNode();

    OidTreeNode(const OidTreeNode&) = delete;
    OidTreeNode& operator=(const OidTreeNode&) = delete;

    const QString& Oid() const { return m_oid; }
    const QList<OidTreeNode*>& Children() const { return m_children; }
    OidTreeNode* Parent() const { return m_parent; }
    int Row() const { return m_row; }

private:
    // A node at `walk[*next - 1]` (or the top-level node when `entry` is null) whose
    // descendants follow it in the walk; `*next` ends past its subtree.
    OidTreeNode(const QString& oid, const MibTreeEntry* entry, const QList<MibTreeEntry>& walk, qsizetype* next,
                OidTreeNode* parent, int row, MibTrapCollector* collector);

    QString m_oid;
    QList<OidTreeNode*> m_children;
    OidTreeNode* m_parent;
    int m_row;
};
