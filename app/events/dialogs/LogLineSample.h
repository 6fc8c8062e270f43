#pragma once

class QColor;
class QTextEdit;

// Recolours the whole sample text of a log-line preview and leaves the cursor at its
// start with nothing selected, so the sample shows in the colour as the log would.
void ShowLogLineColour(QTextEdit* edit, const QColor& colour);
