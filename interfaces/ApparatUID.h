#pragma once

#include <QtGlobal>

// Identifier of a device or container, unique in the configuration; 0 is the invisible root.
// Signal and slot signatures spell it quint64 so that string-based connects match.
using ApparatUID = quint64;
