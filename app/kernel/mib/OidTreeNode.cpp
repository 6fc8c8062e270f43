#include "OidTreeNode.h"

#include "IKernel.h"
#include "ISMIData.h"
#include "MibTrapCollector.h"

OidTreeNode::OidTreeNode(IKernel* kernel, const QString& oid, OidTreeNode* parent, int row, MibTrapCollector* collector)
    : m_collector(collector)
    , m_kernel(kernel)
    , m_oid(oid)
    , m_parent(parent)
    , m_row(row)
{
    if (!m_parent) {
        m_children.append(new OidTreeNode(m_kernel, m_oid, this, 0, m_collector));
    } else {
        QString child = m_kernel->GetSMIData()->GetFirstChildOid(m_oid);
        while (!child.isEmpty()) {
            m_children.append(new OidTreeNode(m_kernel, child, this, m_children.size(), m_collector));
            child = m_kernel->GetSMIData()->GetNextSiblingOid(child);
        }
    }
    if (m_collector)
        m_collector->AddOid(m_oid);
}

OidTreeNode::~OidTreeNode()
{
    qDeleteAll(m_children);
}
