#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>

// What a MIB file's text says about its place in a load: the modules it defines, the
// modules it imports from and the names it defines. Read without libsmi, so that files
// can be put in import order and recognised as MIB modules before the library sees them.
// One pass over the text: the work grows with its length alone, whatever it holds.
class MibFileHeader
{
public:
    // `steps`, when given, receives the work done: characters read, tokens and lookups
    // of names already seen.
    static MibFileHeader Parse(const QByteArray& text, qint64* steps = nullptr);

    // In the order they appear; empty when the text defines no module.
    QStringList modules;
    // Each imported module once, in the order of first appearance; the file's own
    // modules are left out.
    QStringList imports;
    // The descriptors of the nodes the file defines (objects, notifications, groups,
    // compliances, identities), in the order they appear.
    QByteArrayList definitions;
};
