#pragma once

// Marks a plug-in's extern "C" entry points visible; plug-ins hide every other symbol.
#define QUAXEL_EXPORT extern "C" __attribute__((visibility("default")))
