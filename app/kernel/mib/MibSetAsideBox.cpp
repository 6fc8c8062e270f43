#include "MibSetAsideBox.h"

#include <QMessageBox>

namespace {

QString Shortened(const QString& line)
{
    if (line.size() <= MibSetAsideBox::LineLength)
        return line;
    const qsizetype half = MibSetAsideBox::LineLength / 2;
    return line.left(half) + QStringLiteral("…") + line.right(half);
}

} // namespace

void MibSetAsideBox::Show(QWidget* parent, const QString& title, const QString& intro, const QString& advice,
                          const QStringList& lines)
{
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < ShownLines; ++i)
        shown.append(Shortened(lines.at(i)));
    if (lines.size() > ShownLines)
        shown.append(tr("… и ещё %1 (все файлы — в подробностях)").arg(lines.size() - ShownLines));
    QMessageBox box(QMessageBox::Warning, title,
                    intro + QStringLiteral("\n\n") + shown.join(u'\n') + QStringLiteral("\n\n") + advice,
                    QMessageBox::Ok, parent);
    if (lines.size() > ShownLines)
        box.setDetailedText(lines.join(u'\n'));
    box.exec();
}
