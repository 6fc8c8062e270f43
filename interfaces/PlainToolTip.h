#pragma once

#include <QString>

// A tool tip that shows `text` as it is. Qt takes a tool tip that looks like markup for
// rich text, and rich text loads the local files that its images name, so a name from a
// file, a device or the operator's typing is escaped and marked up here as one paragraph
// that keeps its spaces. An empty text gives an empty tool tip (none shown).
QString PlainToolTip(const QString& text);
