#include "OidTreeNode.h"

#include "MibTrapCollector.h"
#include "MibTreeEntry.h"

OidTreeNode::OidTreeNode(const QString& oid, const QList<MibTreeEntry>& walk, MibTrapCollector* collector)
    : m_oid(oid)
    , m_parent(nullptr)
    , m_row(0)
{
    qsizetype next = 0;
    m_children.append(new OidTreeNode(oid, nullptr, walk, &next, this, 0, collector));
    if (collector)
        collector->AddOid(m_oid);
}

OidTreeNode::OidTreeNode(const QString& oid, const MibTreeEntry* entry, const QList<MibTreeEntry>& walk,
                         qsizetype* next, OidTreeNode* parent, int row, MibTrapCollector* collector)
    : m_oid(oid)
    , m_parent(parent)
    , m_row(row)
{
    const int depth = entry ? entry->depth : 0;
    while (*next < walk.size() && walk.at(*next).depth == depth + 1) {
        const MibTreeEntry& child = walk.at((*next)++);
        m_children.append(
            new OidTreeNode(child.oid, &child, walk, next, this, static_cast<int>(m_children.size()), collector));
    }
    if (!collector)
        return;
    if (entry)
        collector->AddEntry(*entry);
    else
        collector->AddOid(m_oid);
}

OidTreeNode::~OidTreeNode()
{
    qDeleteAll(m_children);
}
