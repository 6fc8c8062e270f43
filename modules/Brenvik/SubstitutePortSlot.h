#pragma once

#include <QString>

// Replaces every "$slotport" by "slot.port", then every "$slot" and every "$port" by the
// numbers (case-sensitive; "$slotport" goes first since "$slot" begins it).
QString SubstitutePortSlot(QString text, int slot, int port);
