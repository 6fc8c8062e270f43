/*
 * Holds back the command lines and mail passwords of a loaded file until a user with a sufficient
 * role answers for them. Hold takes them from the document before it is built, AskAllowed puts the
 * questions after a login, and KeepInSave writes what is still unanswered back into a document
 * being saved. Each question empties its list before it is shown, so an answer of either kind ends
 * the wait.
 */
#include "PendingConsent.h"

#include "CommandLineConsent.h"
#include "ConfigDocument.h"
#include "ConfigSecrets.h"
#include "EventSettingsKeeper.h"
#include "IKernel.h"
#include "ISettings.h"
#include "RecipientsConsent.h"
#include "UserRole.h"

#include <algorithm>
#include <utility>

namespace {

// Both the type and its line must match: once the line has been edited, the held entry no longer
// speaks for that type.
bool Waits(const QList<EventTypeProperties>& waiting, const EventTypeProperties& type)
{
    return std::any_of(waiting.cbegin(), waiting.cend(), [&type](const EventTypeProperties& held) {
        return held.identifier == type.identifier && held.commandLine == type.commandLine;
    });
}

} // namespace

PendingConsent::PendingConsent(IKernel* kernel, EventSettingsKeeper* eventSettings)
    : m_kernel(kernel)
    , m_eventSettings(eventSettings)
{
}

void PendingConsent::Hold(const QString& file, ConfigDocument* document)
{
    m_file = file;
    // The list is made before the loop clears any flag, so the types are judged as the file had
    // them.
    m_commandLines = CommandLineConsent::Unaccepted(m_kernel->GetSettings(), document->eventTypes);
    for (EventTypeProperties& type : document->eventTypes) {
        if (Waits(m_commandLines, type))
            type.runCommandLine = false;
    }
    m_heldPasswords = document->heldPasswords;
}

void PendingConsent::Clear()
{
    m_file.clear();
    m_commandLines.clear();
    m_heldPasswords.clear();
}

void PendingConsent::AskAllowed(QWidget* parent)
{
    // Roles are compared by order, so a higher role may answer whatever a lower one may.
    const int role = m_kernel->GetUserRole();
    if (role >= UserRoleSeniorOperator && !m_commandLines.isEmpty())
        AskCommandLines(parent);
    if (role >= UserRoleAdministrator && !m_heldPasswords.isEmpty())
        AskRecipients(parent);
}

void PendingConsent::AskCommandLines(QWidget* parent)
{
    // Taken first: whatever the answer, it is not asked again for this load.
    const QList<EventTypeProperties> lines = std::exchange(m_commandLines, {});
    // After a refusal the lines stay off, and with the list already empty KeepInSave does not
    // switch them back on.
    if (!CommandLineConsent::Ask(parent, m_file, lines))
        return;
    ISettings* settings = m_kernel->GetSettings();
    for (const EventTypeProperties& type : lines)
        settings->AcceptCommandLine(type.commandLine);
    m_eventSettings->EnableCommandLines(lines);
}

void PendingConsent::AskRecipients(QWidget* parent)
{
    const QMap<QString, MailingParams> held = std::exchange(m_heldPasswords, {});
    QMap<QString, MailingParams> groups = m_kernel->GetMailingGroups();
    // Only groups as the file brought them: one edited since has been seen by its editor.
    QMap<QString, MailingParams> asked;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        const auto group = groups.constFind(it.key());
        // A group is skipped if it was removed, now has another mail place, or has been given a
        // password since; its held password is dropped without a question.
        if (group != groups.cend() && ConfigSecrets::SameMailPlace(*it, *group) && group->password.isEmpty())
            asked.insert(it.key(), *it);
    }
    if (asked.isEmpty() || !RecipientsConsent::Ask(parent, m_file, asked, groups))
        return;
    // Every asked name was found in groups above, so the index adds no new group. Only the
    // password changes, and the group keeps its present recipients.
    for (auto it = asked.cbegin(); it != asked.cend(); ++it)
        groups[it.key()].password = it->password;
    m_kernel->SetMailingGroups(groups);
}

void PendingConsent::KeepInSave(ConfigDocument* document) const
{
    for (EventTypeProperties& type : document->eventTypes) {
        // The build switched this flag off, so saving it as it stands would turn an unanswered
        // question into a refusal.
        if (!type.runCommandLine && Waits(m_commandLines, type))
            type.runCommandLine = true;
    }
    document->heldPasswords = m_heldPasswords;
}
