/*
 * Rewrites text so that hidden characters become visible, and shortens it to a number of
 * characters or a pixel width. Capped escapes first and cuts afterwards, so its limit counts the
 * characters of the escapes too. Isolated and ElidedPath work on the text as given and escape
 * nothing themselves.
 */
#include "ShownText.h"

#include <QFontMetrics>

namespace {

bool Hides(QChar::Category category)
{
    switch (category) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString ShownText::Escaped(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Tag characters, among others, are formatting characters beyond the first plane.
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (Hides(QChar::category(code)))
                shown += QStringLiteral("\\U%1").arg(uint(code), 8, 16, QLatin1Char('0'));
            else
                shown += text.mid(i, 2);
            ++i;
        } else if (Hides(c.category())) {
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

QString ShownText::Capped(const QString& text, qsizetype limit)
{
    const QString shown = Escaped(text);
    if (shown.size() <= limit)
        return shown;
    // One place goes to the ellipsis: a limit of 10 keeps at most nine characters of the escaped
    // text.
    qsizetype cut = limit - 1;
    // Never half of a pair.
    if (cut > 0 && shown.at(cut - 1).isHighSurrogate())
        --cut;
    return shown.left(cut) + QChar(0x2026);
}

QString ShownText::Isolated(const QString& shown)
{
    return QChar(0x2068) + shown + QChar(0x2069);
}

QString ShownText::ElidedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // Without a slash this is -1, and mid(0) then makes the whole path the name.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    const int nameWidth = metrics.horizontalAdvance(name);
    if (slash < 0 || nameWidth >= width)
        return metrics.elidedText(slash < 0 ? name : QStringLiteral("…/") + name, Qt::ElideMiddle, width);
    // The name takes its full width first: 300 pixels and a name of 120 leave 180 for the folders.
    const QString folders = metrics.elidedText(path.left(slash + 1), Qt::ElideMiddle, width - nameWidth);
    // Too little room for even a cut folder still shows that one was cut.
    return (folders.isEmpty() ? QStringLiteral("…/") : folders) + name;
}
