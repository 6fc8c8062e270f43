#pragma once

#include <QString>

// A name spec "MODULE|name.index": the module and the index part are optional.
struct NameSpec
{
    QString module;
    QString name;
    // From the first dot on, the dot included; empty without one.
    QString suffix;

    static NameSpec Split(const QString& spec);
};
