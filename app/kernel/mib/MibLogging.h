#pragma once

#include <QLoggingCategory>

// The MIB database's diagnostics.
Q_DECLARE_LOGGING_CATEGORY(lcMib)
