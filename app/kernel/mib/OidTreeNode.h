#pragma once

#include <QList>
#include <QString>

struct MibTreeChild;

// One node of the MIB tree model. Its children are made when the tree is first shown
// below it, so that a tree of a million OIDs costs only the nodes ever shown.
class OidTreeNode
{
public:
    OidTreeNode(const QString& oid, bool hasChildren, OidTreeNode* parent, int row);
    ~OidTreeNode();

    OidTreeNode(const OidTreeNode&) = delete;
    OidTreeNode& operator=(const OidTreeNode&) = delete;

    const QString& Oid() const { return m_oid; }
    const QList<OidTreeNode*>& Children() const { return m_children; }
    OidTreeNode* Parent() const { return m_parent; }
    int Row() const { return m_row; }
    // What the database said when the node was made, until the children are made.
    bool HasChildren() const { return m_fetched ? !m_children.isEmpty() : m_hasChildren; }
    bool IsFetched() const { return m_fetched; }
    void SetChildren(const QList<MibTreeChild>& children);

private:
    QString m_oid;
    QList<OidTreeNode*> m_children;
    OidTreeNode* m_parent;
    int m_row;
    bool m_hasChildren;
    bool m_fetched = false;
};
