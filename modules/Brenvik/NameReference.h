#pragma once

#include <QString>

// A name reference "MODULE|name.index": the module and the index part are optional.
struct NameReference
{
    QString module;
    QString name;
    // From the first dot on, the dot included; empty without one.
    QString suffix;

    static NameReference Split(const QString& reference);
};
