#pragma once

// libsmi's header names a parameter `class`, which C++ reserves. This header is the
// only place that includes it.
#define class smi_class
#include <smi.h>
#undef class
