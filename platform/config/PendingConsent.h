#pragma once

#include "EventTypeProperties.h"
#include "MailingParams.h"

#include <QList>
#include <QMap>
#include <QString>

class EventSettingsKeeper;
class IKernel;
class QWidget;
struct ConfigDocument;

// What a loaded configuration brings that its user must allow first: command lines that
// this user never accepted, and new recipients for stored mail passwords. A file is
// loaded before anyone logs in, so the question waits for a login whose role may decide
// it (command lines: who may edit event types; recipients: who may edit mailing groups).
// Until then the command lines stay off and the passwords unused.
class PendingConsent
{
public:
    PendingConsent(IKernel* kernel, EventSettingsKeeper* eventSettings);

    // For a document about to be built: switches off its unaccepted command lines and
    // keeps them, and keeps its held-back passwords.
    void Hold(const QString& file, ConfigDocument* document);
    void Clear();
    // Asks what the logged-in user may decide; the rest waits for another login.
    void AskAllowed(QWidget* parent);
    // For a document about to be saved: what is still waiting goes into it as the file had
    // it, so that the next load asks again instead of losing it.
    void KeepInSave(ConfigDocument* document) const;

private:
    void AskCommandLines(QWidget* parent);
    void AskRecipients(QWidget* parent);

    IKernel* m_kernel;
    EventSettingsKeeper* m_eventSettings;
    QString m_file;
    QList<EventTypeProperties> m_commandLines;
    QMap<QString, MailingParams> m_heldPasswords;
};
