#pragma once

#include <QByteArray>
#include <QStringList>

// What a MIB file's text says about its place in a load: the modules it defines and the
// modules it imports from. Read without libsmi, so that files can be put in import order
// and recognised as MIB modules before the library sees them.
class MibFileHeader
{
public:
    static MibFileHeader Parse(const QByteArray& text);

    // In the order they appear; empty when the text defines no module.
    QStringList modules;
    // Each imported module once, in the order of first appearance; the file's own
    // modules are left out.
    QStringList imports;
};
