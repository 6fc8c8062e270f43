/*
 * Copies the shape of libsmi's node tree into a flat list of numbered nodes, with hash tables for
 * finding a child by sub-identifier and a definition by name. Build fills everything in two
 * passes, first the tree walk and then the definitions the walk cannot reach; the other methods
 * only read. Nodes refer to each other by number, with -1 for none, but still hold libsmi's own
 * pointers, so an index is usable only as long as the loaded libsmi data it was built from.
 */
#include "MibIndex.h"

#include "SmiWrapper.h"

#include <QVarLengthArray>

#include <limits>
#include <vector>

namespace {

bool HasName(const SmiNode* definition)
{
    return definition->name && definition->name[0];
}

// Hands every node below `top` to `leave` once its own descendants are done, without
// recursion: each level keeps the node whose subtree is walked.
template <typename Leave>
void LeaveEachBelow(const MibIndex& index, int top, Leave leave)
{
    if (top < 0)
        return;
    // If top has children A and B, and A has a child A1, the order is A1, A, B; top itself is not
    // handed out. Keeping the levels in a list spares the call stack on deep trees.
    QList<int> levels{index.FirstChild(top)};
    while (!levels.isEmpty()) {
        const int node = levels.last();
        if (node >= 0) {
            levels.append(index.FirstChild(node));
            continue;
        }
        // The -1 just removed says that a level has no more siblings. The node now last has
        // therefore had its whole subtree walked and can be left, after which its next sibling
        // takes its place.
        levels.removeLast();
        if (!levels.isEmpty()) {
            leave(levels.last());
            levels.last() = index.NextSibling(levels.last());
        }
    }
}

} // namespace

MibIndex MibIndex::Build(const QList<MibLoadPlan::Entry>& entries, const std::function<void(SmiNode*)>& visit)
{
    MibIndex index;
    QHash<QByteArray, SmiModule*> modules;
    int order = 0;
    // Numbers the modules in libsmi's own order, which later decides between definitions of the
    // same name.
    for (SmiModule* module = smiGetFirstModule(); module; module = smiGetNextModule(module)) {
        index.m_moduleOrder.insert(module, order++);
        if (module->name)
            modules.insert(QByteArray(module->name), module);
    }

    // Depth first without recursion: each level keeps the definition whose siblings
    // come next, their parent and the sibling kept last. libsmi's three roots are siblings.
    struct Level
    {
        SmiNode* definition;
        int parent;
        int previous;
    };
    // If libsmi does not know the root, the first level is empty and the walk ends at once with no
    // nodes.
    std::vector<Level> levels{{smiGetNode(nullptr, "ccitt"), -1, -1}};
    while (!levels.empty()) {
        Level& level = levels.back();
        // No definition means that the siblings of this level are used up; the level above then
        // moves on to its next sibling.
        if (!level.definition) {
            levels.pop_back();
            if (!levels.empty())
                levels.back().definition = smiGetNextChildNode(levels.back().definition);
            continue;
        }
        if (visit)
            visit(level.definition);
        const int node = index.Append(level.definition, level.parent, level.previous);
        // Must be set before the push below, which may move the vector's storage and leave `level`
        // dangling.
        level.previous = node;
        levels.push_back({smiGetFirstChildNode(level.definition), node, -1});
    }

    // Definitions that another definition of the same OID hides from the walk: found
    // by their names, in their own module.
    QList<bool> namedByHidden(index.m_nodes.size(), false);
    for (const MibLoadPlan::Entry& entry : entries) {
        for (const QByteArray& name : entry.definitions) {
            // A name the walk met in any module is not looked up again here; FindName asks libsmi
            // itself when a given module's definition is missing from the table.
            if (index.m_names.contains(QByteArrayView(name)))
                continue;
            for (const QString& moduleName : entry.modules) {
                SmiModule* module = modules.value(moduleName.toLatin1());
                SmiNode* definition = module ? smiGetNode(module, name.constData()) : nullptr;
                // Without a usable definition in this module the next module of the entry is
                // tried.
                if (!definition || !HasName(definition) || definition->oidlen == 0)
                    continue;
                if (visit)
                    visit(definition);
                index.AddName(definition);
                const int node = index.NodeOf(definition);
                // A tree node that has no name takes over the first named definition found for its
                // OID. Further ones are only entered under their names.
                if (node >= 0 && !HasName(index.m_nodes.at(node).definition) && !namedByHidden.at(node)) {
                    index.m_nodes[node].definition = definition;
                    namedByHidden[node] = true;
                }
                // The first of the entry's modules that defines the name settles it.
                break;
            }
        }
    }
    return index;
}

int MibIndex::Append(SmiNode* definition, int parent, int previous)
{
    // A node's number is its position in the list, so a parent has a lower number than its
    // children.
    const int node = static_cast<int>(m_nodes.size());
    Node record;
    record.definition = definition;
    record.parent = parent;
    m_nodes.append(record);
    if (previous >= 0)
        m_nodes[previous].nextSibling = node;
    else if (parent >= 0)
        m_nodes[parent].firstChild = node;
    // The last sub-identifier tells a node from its siblings; a definition without an OID counts
    // as 0.
    const quint32 subid = definition->oidlen > 0 && definition->oid ? definition->oid[definition->oidlen - 1] : 0;
    // libsmi's search takes the first of two nodes with one sub-identifier.
    const quint64 key = ChildKey(parent, subid);
    if (!m_children.contains(key))
        m_children.insert(key, node);
    AddName(definition);
    return node;
}

void MibIndex::AddName(SmiNode* definition)
{
    if (HasName(definition))
        m_names.insert(QByteArrayView(definition->name), definition);
}

int MibIndex::Find(const quint32* subids, qsizetype count, qsizetype* matched) const
{
    int node = -1;
    qsizetype found = 0;
    for (; found < count; ++found) {
        const auto child = m_children.constFind(ChildKey(node, subids[found]));
        if (child == m_children.constEnd())
            break;
        node = *child;
    }
    if (matched)
        *matched = found;
    return node;
}

int MibIndex::Lookup(const quint32* subids, qsizetype count) const
{
    // Accepts the deepest match, so an OID with an instance part finds its object. A match that
    // belongs to no named module gives -1; its parents are not tried.
    const int node = Find(subids, count);
    if (node < 0)
        return -1;
    SmiModule* module = smiGetNodeModule(Definition(node));
    return module && module->name && module->name[0] ? node : -1;
}

int MibIndex::NodeOf(const SmiNode* definition) const
{
    if (!definition || definition->oidlen == 0 || !definition->oid)
        return -1;
    qsizetype matched = 0;
    const int node = Find(definition->oid, definition->oidlen, &matched);
    // Unlike Lookup, this wants the full OID: a match that stops at an ancestor does not count.
    return matched == static_cast<qsizetype>(definition->oidlen) ? node : -1;
}

int MibIndex::ModuleOrder(const SmiNode* definition) const
{
    // A module that was not numbered sorts after those that were. The cast is there because
    // libsmi's function takes a pointer to non-const.
    return m_moduleOrder.value(smiGetNodeModule(const_cast<SmiNode*>(definition)), std::numeric_limits<int>::max());
}

SmiNode* MibIndex::FindName(QByteArrayView name, SmiModule* module) const
{
    SmiNode* best = nullptr;
    int bestOrder = std::numeric_limits<int>::max();
    // Entries with the same key lie next to each other, so the loop ends at the first different
    // name.
    for (auto found = m_names.constFind(name); found != m_names.constEnd() && found.key() == name; ++found) {
        SmiNode* definition = found.value();
        if (module && smiGetNodeModule(definition) != module)
            continue;
        const int order = ModuleOrder(definition);
        // The test for no best yet lets a definition of an unnumbered module win when it is the
        // only one, since its order equals the starting value.
        if (!best || order < bestOrder) {
            best = definition;
            bestOrder = order;
        }
    }
    if (!best && module) {
        // A definition of the module that another module's definition of the same OID hides.
        const QByteArray text = name.toByteArray();
        // libsmi needs a zero-terminated string, which a view does not promise, hence the copy.
        best = smiGetNode(module, text.constData());
    }
    return best;
}

QString MibIndex::OidText(const quint32* subids, qsizetype count)
{
    // Written into one buffer: every label and every tree node needs one.
    QVarLengthArray<char, 256> text;
    // Enough for the largest 32-bit value, which has ten digits.
    char digits[16];
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            text.append('.');
        quint32 value = subids[i];
        int length = 0;
        // Digits come out lowest first: 120 is stored as 0, 2, 1 and then copied backwards. The
        // test at the end of the loop lets 0 still give one digit.
        do {
            digits[length++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (length > 0)
            text.append(digits[--length]);
    }
    return QString::fromLatin1(text.constData(), text.size());
}

qsizetype MibIndex::CountBelow(int top) const
{
    qsizetype count = 0;
    // Leaves out top itself; a negative top gives 0.
    LeaveEachBelow(*this, top, [&count](int) { ++count; });
    return count;
}

QList<MibTreeEntry> MibIndex::Notifications(int top) const
{
    QList<MibTreeEntry> entries;
    auto nameOf = [](const SmiNode* definition) {
        return QString::fromLatin1(definition->name ? definition->name : "");
    };
    // Entries come in the order nodes are left, so anything below a node is listed before it.
    LeaveEachBelow(*this, top, [&](int node) {
        SmiNode* definition = Definition(node);
        MibTreeEntry entry;
        if (definition->nodekind == SMI_NODEKIND_NOTIFICATION) {
            entry.isNotification = true;
        } else if (definition->decl == SMI_DECL_NOTIFICATIONGROUP) {
            entry.isNotificationGroup = true;
            // Members keep the order of libsmi's element list; an element without a node is
            // skipped.
            for (SmiElement* element = smiGetFirstElement(definition); element; element = smiGetNextElement(element)) {
                if (SmiNode* member = smiGetElementNode(element))
                    entry.members.append(nameOf(member));
            }
        } else {
            return;
        }
        entry.oid = OidText(definition->oid, definition->oidlen);
        entry.name = nameOf(definition);
        entries.append(entry);
    });
    return entries;
}
