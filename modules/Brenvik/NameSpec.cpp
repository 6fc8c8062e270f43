/*
 * Cuts a spec at its first bar and the remainder at its first dot: "M|n.3" gives "M", "n" and
 * ".3", "n" just a name.
 */
#include "NameSpec.h"

NameSpec NameSpec::Split(const QString& spec)
{
    NameSpec parts;
    QString rest = spec;
    const qsizetype bar = spec.indexOf(u'|');
    if (bar >= 0) {
        parts.module = spec.left(bar);
        rest = spec.mid(bar + 1);
    }
    const qsizetype dot = rest.indexOf(u'.');
    if (dot >= 0) {
        parts.name = rest.left(dot);
        parts.suffix = rest.mid(dot);
    } else {
        parts.name = rest;
    }
    return parts;
}
