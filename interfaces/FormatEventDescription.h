#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// An event's description. Parameter 0 is the element the dispatcher puts in front of the
// raiser's values. A template with $N placeholders gets them filled from the parameters
// (a number beyond the list gives an empty text); any other template is followed by the
// parameters in list form: " p0 (p1): p2(p3)=p4, ..." without the trailing separator, and
// without the blank of an empty template or an empty p0.
// Parameter texts are inserted literally, never scanned for placeholders again.
QString FormatEventDescription(const QString& messageTemplate, const QList<QVariant>& parameters);
