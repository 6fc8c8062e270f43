/*
 * Links each node to its parent and list position; a parent owns its children, so deleting a node
 * deletes the whole branch below it.
 */
#include "OidTreeNode.h"

#include "MibTreeChild.h"

OidTreeNode::OidTreeNode(const QString& oid, bool hasChildren, OidTreeNode* parent, int row)
    : m_oid(oid)
    , m_parent(parent)
    , m_row(row)
    , m_hasChildren(hasChildren)
{
}

OidTreeNode::~OidTreeNode()
{
    qDeleteAll(m_children);
}

void OidTreeNode::SetChildren(const QList<MibTreeChild>& children)
{
    // Set for an empty list too, so HasChildren() then answers false.
    m_fetched = true;
    m_children.reserve(children.size());
    for (const MibTreeChild& child : children)
        m_children.append(new OidTreeNode(child.oid, child.hasChildren, this, static_cast<int>(m_children.size())));
}
