/*
 * Copies the nodes of a loaded index into plain containers once, then answers name and OID
 * look-ups from that copy. Node numbers are the index's own and serve as positions in m_nodes, so
 * parent links and hash values carry over unchanged. Names are offsets into one buffer of
 * NUL-ended texts. RenderName and NumericOid both try the text as a numeric OID first and walk
 * down from the root with Deepest; NumericOid turns to the name hash only when that parse fails.
 */
#include "MibNameSnapshot.h"

#include "MibIndex.h"
#include "SmiWrapper.h"

namespace {

// Dotted numeric OID text (a leading dot allowed); none when it is not one.
bool ParseOid(QStringView text, QList<quint32>* subids)
{
    if (text.startsWith(u'.'))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    // An empty part is no number, so "1..3" and "1.3." are refused, as is a part above 4294967295.
    // On refusal `subids` may already hold the parts before the bad one.
    for (QStringView part : text.split(u'.')) {
        bool number = false;
        const uint value = part.toUInt(&number);
        if (!number)
            return false;
        subids->append(value);
    }
    return true;
}

} // namespace

MibNameSnapshot MibNameSnapshot::Of(const MibIndex& index)
{
    MibNameSnapshot snapshot;
    QHash<QByteArray, int> modules;
    snapshot.m_nodes.reserve(index.Size());
    for (int node = 0; node < index.Size(); ++node) {
        SmiNode* definition = index.Definition(node);
        Node copy;
        copy.subid = definition->oidlen > 0 ? definition->oid[definition->oidlen - 1] : 0;
        copy.parent = index.Parent(node);
        SmiModule* module = smiGetNodeModule(definition);
        if (module && module->name && module->name[0] && definition->name) {
            const QByteArray moduleName(module->name);
            auto known = modules.constFind(moduleName);
            // A module's name is stored once and its offset shared by all its nodes.
            if (known == modules.constEnd()) {
                known = modules.insert(moduleName, int(snapshot.m_text.size()));
                snapshot.m_text.append(moduleName).append('\0');
            }
            copy.module = known.value();
            copy.name = int(snapshot.m_text.size());
            const QByteArray name(definition->name);
            snapshot.m_text.append(name).append('\0');
            snapshot.m_byName.insert(name, node);
            snapshot.m_byName.insert(moduleName + "::" + name, node);
        }
        // Nodes without a name are entered too, since the walk must pass through them to reach
        // named ones below. A root's parent -1 becomes 0xFFFFFFFF in the key's upper half.
        snapshot.m_children.insert(ChildKey(copy.parent, copy.subid), node);
        snapshot.m_nodes.append(copy);
    }
    return snapshot;
}

QByteArray MibNameSnapshot::Text(int offset) const
{
    return QByteArray(m_text.constData() + offset);
}

QString MibNameSnapshot::OidOf(int node) const
{
    QList<quint32> subids;
    for (int at = node; at >= 0; at = m_nodes.at(at).parent)
        subids.prepend(m_nodes.at(at).subid);
    return MibIndex::OidText(subids.constData(), subids.size());
}

// Follows one child per subid until one is missing, remembering the last named node. If six nodes
// match and only the first four have names, the fourth is returned with `matched` 4. When none is
// found, `matched` is left untouched.
int MibNameSnapshot::Deepest(const QList<quint32>& subids, qsizetype* matched) const
{
    int found = -1;
    int parent = -1;
    for (qsizetype i = 0; i < subids.size(); ++i) {
        const int node = m_children.value(ChildKey(parent, subids.at(i)), -1);
        if (node < 0)
            break;
        if (m_nodes.at(node).name >= 0) {
            found = node;
            *matched = i + 1;
        }
        parent = node;
    }
    return found;
}

QString MibNameSnapshot::RenderName(const QString& oid, bool qualified) const
{
    QList<quint32> subids;
    qsizetype matched = 0;
    const int node = ParseOid(oid, &subids) ? Deepest(subids, &matched) : -1;
    if (node < 0)
        return QString();
    QString text = QString::fromLatin1(Text(m_nodes.at(node).name));
    if (qualified)
        text = QString::fromLatin1(Text(m_nodes.at(node).module)) + QStringLiteral("::") + text;
    // What lies below the named node stays numeric: nine subids with eight matched give the name
    // followed by "." and the ninth.
    if (matched < subids.size())
        text += u'.' + MibIndex::OidText(subids.constData() + matched, subids.size() - matched);
    return text;
}

QString MibNameSnapshot::NumericOid(const QString& text) const
{
    QList<quint32> subids;
    if (ParseOid(text, &subids)) {
        qsizetype matched = 0;
        const int node = Deepest(subids, &matched);
        return node >= 0 ? OidOf(node) : QString();
    }
    // As the loaded tree answers: the descriptor's OID, whatever follows it.
    const qsizetype separator = text.indexOf(QLatin1String("::"));
    // The search for the dot starts behind "::", so "IF-MIB::ifIndex.3" is cut at 15 to
    // "IF-MIB::ifIndex". Without a dot, left(-1) keeps the whole text.
    const qsizetype dot = text.indexOf(u'.', separator < 0 ? 0 : separator + 2);
    const int node = m_byName.value(text.left(dot).toLatin1(), -1);
    return node >= 0 ? OidOf(node) : QString();
}
