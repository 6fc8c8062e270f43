#pragma once

#include <QLoggingCategory>

// The updater's diagnostics: failed transfers with libcurl's reason, refused files.
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)
