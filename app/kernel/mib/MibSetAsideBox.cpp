/*
 * Builds the warning from a shortened sample of the lines and blocks in a message box until it is
 * closed, passing the uncut lines as details when the sample leaves some out.
 */
#include "MibSetAsideBox.h"

#include <QMessageBox>

namespace {

QString Shortened(const QString& line)
{
    if (line.size() <= MibSetAsideBox::LineLength)
        return line;
    const qsizetype half = MibSetAsideBox::LineLength / 2;
    // Both ends stay readable, the file's name in front and the end of the reason: 80 + 1 + 80
    // characters.
    return line.left(half) + QStringLiteral("…") + line.right(half);
}

} // namespace

QString MibSetAsideBox::Text(const QString& intro, const QStringList& lines, const QString& advice)
{
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < ShownLines; ++i)
        shown.append(Shortened(lines.at(i)));
    // Of 11 lines, 8 are shown and this one counts the other 3.
    if (NeedsDetails(lines))
        shown.append(tr("… и ещё %1 (все файлы — в подробностях)").arg(lines.size() - ShownLines));
    return intro + QStringLiteral("\n\n") + shown.join(u'\n') + QStringLiteral("\n\n") + advice;
}

void MibSetAsideBox::Show(QWidget* parent, const QString& title, const QString& intro, const QString& advice,
                          const QStringList& lines)
{
    QMessageBox box(QMessageBox::Warning, title, QString(), QMessageBox::Ok, parent);
    // The lines name files, which must never be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(Text(intro, lines, advice));
    if (NeedsDetails(lines))
        box.setDetailedText(lines.join(u'\n'));
    box.exec();
}
