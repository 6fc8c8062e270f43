/*
 * Slot 2 and port 5 turn "$slotport $slot $port" into "2.5 2 5".
 */
#include "SubstitutePortSlot.h"

QString SubstitutePortSlot(QString text, int slot, int port)
{
    text.replace(QStringLiteral("$slotport"), QStringLiteral("%1.%2").arg(slot).arg(port));
    text.replace(QStringLiteral("$slot"), QString::number(slot));
    text.replace(QStringLiteral("$port"), QString::number(port));
    return text;
}
