#pragma once

#include <QLoggingCategory>

// The plug-in host's diagnostics: module libraries left unused and why.
Q_DECLARE_LOGGING_CATEGORY(lcModules)
