/*
 * Escapes the text before adding the paragraph tag, which stays markup.
 */
#include "PlainToolTip.h"

QString PlainToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
