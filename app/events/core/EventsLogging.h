#pragma once

#include <QLoggingCategory>

// The events' diagnostics: notifications that could not be carried out (commands, sounds).
Q_DECLARE_LOGGING_CATEGORY(lcEvents)
