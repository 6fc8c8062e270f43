#pragma once

#include "ConfigDocument.h"

// A small configuration touching every field: two networks (one inside the other),
// devices with every parameter and secret, a link with bend points and pens, a
// placeholder, event type settings, priorities, a mailing group and hub-name rows.
namespace ConfigSamples {

ConfigDocument Full();
// Every secret the sample holds, for looking them up in written bytes.
QStringList Secrets();
// Field-by-field comparison; empty when equal, else the first difference.
QString Difference(const ConfigDocument& a, const ConfigDocument& b);

} // namespace ConfigSamples
