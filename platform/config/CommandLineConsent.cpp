/*
 * Picks out the event types whose command line would run although this user has not accepted it,
 * and puts them to the user in a dialog. Unaccepted is meant to go first, since Ask lists whatever
 * types it is given without testing them again. Neither function itself changes a type or stores
 * the answer, so acting on it is the caller's part.
 */
#include "CommandLineConsent.h"

#include "ConsentDialog.h"
#include "ISettings.h"
#include "ShownText.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>

namespace {

bool Runs(const EventTypeProperties& type)
{
    // A switched-off or blank line starts nothing, so it needs no question.
    return type.runCommandLine && !type.commandLine.trimmed().isEmpty();
}

// The arguments as the program gets them: one per word, quoted where a word alone would
// not show where it ends.
QStringList Arguments(const QStringList& arguments)
{
    QStringList shown;
    for (const QString& argument : arguments) {
        const bool plain = !argument.isEmpty() && std::none_of(argument.cbegin(), argument.cend(), [](QChar c) {
            return c.isSpace() || c == u'"' || c == u'\\';
        });
        if (plain) {
            shown << argument;
            continue;
        }
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added for a quote would be doubled too. So a"b is shown as "a\"b", and an empty argument
        // as "".
        QString quoted = argument;
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        shown << u'"' + quoted + u'"';
    }
    return shown;
}

} // namespace

QList<EventTypeProperties> CommandLineConsent::Unaccepted(ISettings* settings, const QList<EventTypeProperties>& types)
{
    QList<EventTypeProperties> unaccepted;
    for (const EventTypeProperties& type : types) {
        if (Runs(type) && !settings->IsCommandLineAccepted(type.commandLine))
            unaccepted.append(type);
    }
    return unaccepted;
}

bool CommandLineConsent::Ask(QWidget* parent, const QString& file, const QList<EventTypeProperties>& types)
{
    ConsentDialog dialog(
        parent, tr("Командные строки из файла конфигурации"),
        tr("Файл «%1» содержит командные строки, которые программа будет запускать при событиях и которые вы ещё не "
           "разрешали. Каждая программа запускается без командного интерпретатора, с аргументами из последнего "
           "столбца."),
        file, {tr("Тип события"), tr("Программа"), tr("Аргументы")},
        tr("Разрешить их запуск? Если нет, у этих типов событий запуск командной строки будет выключен; его можно "
           "включить в свойствах типа события."));
    dialog.SetPathColumn(1);
    for (const EventTypeProperties& type : types) {
        // value(0) gives an empty program cell when the split yields no parts, where an index
        // would be out of range.
        const QStringList parts = QProcess::splitCommand(type.commandLine);
        dialog.AddRow(
            {{ShownText::Capped(type.identifier, ShownIdentifier)}, {parts.value(0)}, Arguments(parts.mid(1))});
    }
    return dialog.Ask();
}
