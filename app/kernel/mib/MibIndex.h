#pragma once

#include "MibLoadPlan.h"
#include "MibTreeEntry.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <functional>

struct SmiModule;
struct SmiNode;

// The loaded MIB's nodes by OID and by name, read from libsmi once after a load, so that
// no look-up goes through libsmi's own searches: those walk sibling lists and every
// loaded module, and libsmi's search by OID reads a parser record that lies on the stack
// of the finished smiInit call. Every node of libsmi's tree is here, in libsmi's order,
// with the definition libsmi's tree walk gives for it (a named one where libsmi first
// gives one without a name). Valid while libsmi keeps the loaded state.
class MibIndex
{
public:
    // Walks libsmi's tree along its child and sibling chains; the entries' definitions
    // name the nodes that other definitions of the same OID hide from the walk. `visit`
    // sees every definition kept, before it is kept.
    static MibIndex Build(const QList<MibLoadPlan::Entry>& entries, const std::function<void(SmiNode*)>& visit = {});

    qsizetype Size() const { return m_nodes.size(); }
    // The deepest node on the path of the sub-identifiers; -1 when not even the first is
    // known. `matched` receives the number of sub-identifiers that the node's OID has.
    int Find(const quint32* subids, qsizetype count, qsizetype* matched = nullptr) const;
    // The deepest node on the path whose definition belongs to a loaded module (libsmi's
    // own roots ccitt, iso and joint-iso-ccitt belong to none); -1 when there is none.
    int Lookup(const quint32* subids, qsizetype count) const;
    // The node of a definition's OID; -1 when it is not in the tree.
    int NodeOf(const SmiNode* definition) const;
    // What libsmi finds for the name: the definition of the module that comes first in
    // libsmi's module order, or the one of `module`; null when none.
    SmiNode* FindName(QByteArrayView name, SmiModule* module = nullptr) const;

    SmiNode* Definition(int node) const { return m_nodes.at(node).definition; }
    int Parent(int node) const { return m_nodes.at(node).parent; }
    int FirstChild(int node) const { return m_nodes.at(node).firstChild; }
    int NextSibling(int node) const { return m_nodes.at(node).nextSibling; }
    // The first of the tree's top-level nodes (ccitt, iso, joint-iso-ccitt); -1 when empty.
    int First() const { return m_nodes.isEmpty() ? -1 : 0; }
    // The nodes below `top`, all levels.
    qsizetype CountBelow(int top) const;
    // The notifications and notification groups below `top`, each after its descendants,
    // with what the event types' collector needs of them.
    QList<MibTreeEntry> Notifications(int top) const;

    // Dotted text of sub-identifiers.
    static QString OidText(const quint32* subids, qsizetype count);

private:
    struct Node
    {
        SmiNode* definition = nullptr;
        int parent = -1;
        int firstChild = -1;
        int nextSibling = -1;
    };

    static quint64 ChildKey(int parent, quint32 subid) { return (quint64(quint32(parent)) << 32) | subid; }
    void AddName(SmiNode* definition);
    int ModuleOrder(const SmiNode* definition) const;

    int Append(SmiNode* definition, int parent, int previous);

    QList<Node> m_nodes;
    QHash<quint64, int> m_children;
    QMultiHash<QByteArrayView, SmiNode*> m_names;
    QHash<const SmiModule*, int> m_moduleOrder;
};
