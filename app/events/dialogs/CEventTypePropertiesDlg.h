#pragma once

#include "EventLoggingRules.h"
#include "ui_EventTypePropertiesDlg.h"

#include <QDialog>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>

class CEventsModel;
class EventTypeEntry;
struct EventTypeProperties;
class IKernel;

// Views and edits one event type: priority with its preview, logging policy and own
// rules, the types it confirms, the message template and the four notifications with
// their tests. OK writes the whole record back; only senior operators and above may.
class CEventTypePropertiesDlg : public QDialog, public Ui_EventTypePropertiesDlg
{
    Q_OBJECT

public:
    // index is a node of the event model; a node without a type gives the bare form.
    CEventTypePropertiesDlg(QModelIndex index, IKernel* kernel, QWidget* parent);

    void accept() override;

public slots:
    void OnAddEvent();
    void OnDeleteEvents();
    void OnPrioritySelectionChanged(int NewIndex);
    void OnLoggingPolicyChanged(int NewIndex);
    void UpdateControlsAccessibility();
    void OnPickSoundFile();
    void OnComboMailingGroupIndexChanged(int);
    void OnGroupEmailToggled(bool IsChecked);
    void OnBeepTest();
    void OnCmdLineExecTest();
    void OnPlaySoundFileTest();
    void OnSendEMailTest();

private:
    // The steps of opening on a type: its identity, priority and logging, then its
    // notifications, then the controls' connections and what the user's role allows.
    void ShowTypeAndLogging(const EventTypeProperties& record);
    void ShowNotifications(const EventTypeProperties& record);
    void ConnectControls();
    void DisableStoringAndTrying();
    // The item data of the chosen policy; 0 when none is chosen.
    int CurrentLoggingPolicy() const;
    void ShowRules(const EventLoggingRules& rules);
    void ShowUserRules();
    void StoreUserRules();
    QStringList ConfirmListNames() const;
    // The edited type's entry as the model holds it now: the entry the dialog opened on,
    // or, when the model has rebuilt its types (a MIB reload) since, the entry of the same
    // identifier. Null when the type is gone.
    EventTypeEntry* FindEditedEntry() const;

    IKernel* m_kernel;
    QPointer<const CEventsModel> m_model;
    // The entry the dialog opened on; compared, never dereferenced.
    const EventTypeEntry* m_entry = nullptr;
    // Empty when the index carried no type.
    QString m_identifier;
    EventLoggingRules m_UserRules{0, false, 0, true};
    int m_LastPolicy = 0;
};
