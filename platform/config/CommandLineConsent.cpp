#include "CommandLineConsent.h"

#include "ISettings.h"

#include <QMessageBox>
#include <QStringList>

namespace {

// Rows shown in the question itself; the rest are in its details.
constexpr qsizetype ShownRows = 10;

bool Runs(const EventTypeProperties& type)
{
    return type.runCommandLine && !type.commandLine.trimmed().isEmpty();
}

} // namespace

QString CommandLineConsent::Visible(const QString& line)
{
    QString shown;
    for (const QChar c : line) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

void CommandLineConsent::Ask(ISettings* settings, QWidget* parent, const QString& file,
                             QList<EventTypeProperties>* types)
{
    QStringList rows;
    QStringList lines;
    for (const EventTypeProperties& type : std::as_const(*types)) {
        if (!Runs(type) || settings->IsCommandLineAccepted(type.commandLine))
            continue;
        rows.append(QStringLiteral("%1: %2").arg(type.identifier, Visible(type.commandLine)));
        if (!lines.contains(type.commandLine))
            lines.append(type.commandLine);
    }
    if (lines.isEmpty())
        return;

    QStringList shown = rows.mid(0, ShownRows);
    if (rows.size() > ShownRows)
        shown.append(tr("… и ещё %1 (см. подробности)").arg(rows.size() - ShownRows));
    QMessageBox box(QMessageBox::Warning, tr("Командные строки из файла конфигурации"),
                    tr("Файл \"%1\" содержит командные строки, которые программа будет запускать при событиях "
                       "и которые вы ещё не разрешали:\n\n%2\n\nРазрешить их запуск? Если нет, у этих типов событий "
                       "запуск командной строки будет выключен; его можно включить в свойствах типа события.")
                        .arg(file, shown.join(QLatin1Char('\n'))),
                    QMessageBox::Yes | QMessageBox::No, parent);
    // A line is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    if (rows.size() > ShownRows)
        box.setDetailedText(rows.join(QLatin1Char('\n')));

    if (box.exec() == QMessageBox::Yes) {
        for (const QString& line : std::as_const(lines))
            settings->AcceptCommandLine(line);
        return;
    }
    for (EventTypeProperties& type : *types) {
        if (Runs(type) && lines.contains(type.commandLine))
            type.runCommandLine = false;
    }
}
