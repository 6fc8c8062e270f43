#pragma once

#include <QList>
#include <QString>

class IKernel;
class MibTrapCollector;

// One node of the MIB tree. Its constructor builds its whole subtree from the MIB
// database and then hands its own OID to the collector, so the collector sees the
// nodes in post-order.
class OidTreeNode
{
public:
    // A node without parent is the hidden root: its one child carries the same OID.
    OidTreeNode(IKernel* kernel, const QString& oid, OidTreeNode* parent, int row, MibTrapCollector* collector);
    ~OidTreeNode();

    OidTreeNode(const OidTreeNode&) = delete;
    OidTreeNode& operator=(const OidTreeNode&) = delete;

    const QString& Oid() const { return m_oid; }
    const QList<OidTreeNode*>& Children() const { return m_children; }
    OidTreeNode* Parent() const { return m_parent; }
    int Row() const { return m_row; }

private:
    MibTrapCollector* m_collector;
    IKernel* m_kernel;
    QString m_oid;
    QList<OidTreeNode*> m_children;
    OidTreeNode* m_parent;
    int m_row;
};
