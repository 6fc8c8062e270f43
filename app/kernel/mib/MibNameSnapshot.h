#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class MibIndex;

// The names and OIDs of a loaded MIB tree copied out of libsmi, so that look-ups keep
// their answers while the next load replaces libsmi's state: a trap that arrives then
// is still logged with names.
class MibNameSnapshot
{
public:
    // Reads every node of the index; libsmi's state must still be the index's.
    static MibNameSnapshot Of(const MibIndex& index);

    bool IsEmpty() const { return m_nodes.isEmpty(); }
    // The numeric OID text's node name (qualified with its module when asked) followed
    // by the rest of the OID; empty when no node of a module is on its path.
    QString RenderName(const QString& oid, bool qualified) const;
    // The OID of a descriptor, perhaps qualified ("MODULE::name"), or of a numeric OID's
    // deepest node of a module; empty when unknown.
    QString NumericOid(const QString& text) const;

private:
    struct Node
    {
        quint32 subid = 0;
        int parent = -1;
        // Into m_text: the name, then the module's name; -1 for a node of no module.
        int name = -1;
        int module = -1;
    };

    static quint64 ChildKey(int parent, quint32 subid) { return (quint64(quint32(parent)) << 32) | subid; }
    QByteArray Text(int offset) const;
    QString OidOf(int node) const;
    // The deepest node of a module on the path; `matched` gets its depth.
    int Deepest(const QList<quint32>& subids, qsizetype* matched) const;

    QList<Node> m_nodes;
    QHash<quint64, int> m_children;
    // Names and module names, each ended by a NUL.
    QByteArray m_text;
    // The first node of each name, and of each "MODULE::name".
    QHash<QByteArray, int> m_byName;
};
