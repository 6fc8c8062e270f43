/*
 * Splits at the first bar, then at the first dot after it: "M|n.1.2" gives "M", "n" and ".1.2"; a
 * dot before the bar stays in the module.
 */
#include "NameReference.h"

NameReference NameReference::Split(const QString& reference)
{
    NameReference parts;
    QString rest = reference;
    const qsizetype bar = reference.indexOf(u'|');
    if (bar >= 0) {
        parts.module = reference.left(bar);
        rest = reference.mid(bar + 1);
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
