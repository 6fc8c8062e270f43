/*
 * Reads the limit from the settings anew at each call, without caching.
 */
#include "UpdateSizeLimit.h"

#include <QSettings>

qint64 UpdateSizeLimit::Load()
{
    bool ok = false;
    const qint64 bytes = QSettings().value(QLatin1String(Key)).toLongLong(&ok);
    return ok && bytes > 0 ? bytes : DefaultBytes;
}
