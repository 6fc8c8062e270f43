/*
 * Selects the whole text before colouring it, because setTextColor applies to the current
 * selection.
 */
#include "LogLineSample.h"

#include <QColor>
#include <QTextCursor>
#include <QTextEdit>

void ShowLogLineColour(QTextEdit* edit, const QColor& colour)
{
    edit->selectAll();
    edit->setTextColor(colour);
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    edit->setTextCursor(cursor);
}
