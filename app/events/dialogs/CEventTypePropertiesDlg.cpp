/*
 * Shows one event type's record for editing and writes it back to its entry on OK. The constructor
 * fills the controls from a copy of the record, connects them, and finally disables storing and
 * testing for users below senior operator. The logging controls serve two purposes: they show the
 * fixed rules of a built-in policy or the user's own rules, which m_UserRules keeps while another
 * policy is displayed. On OK the entry is looked up in the tree afresh, because the types may have
 * been rebuilt meanwhile. The test buttons work on what the controls hold at that moment, not on
 * the stored record.
 */
#include "CEventTypePropertiesDlg.h"

#include "CEventsModel.h"
#include "CItem.h"
#include "CMailingTestDlg.h"
#include "CSelectNamesDlg.h"
#include "CWaitCursor.h"
#include "EventTypeEntry.h"
#include "IEventTypes.h"
#include "IKernel.h"
#include "ISettings.h"
#include "LogLineSample.h"
#include "NotificationActions.h"
#include "ProgramFolder.h"
#include "RemoveContextHelpButton.h"
#include "UserRole.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// The policy whose rules the user sets. It is the item's data value, not its row: policies 0, 1
// and 3 stand in rows 0, 1 and 2.
const int kUserDefinedPolicy = 3;

} // namespace

CEventTypePropertiesDlg::CEventTypePropertiesDlg(QModelIndex index, IKernel* kernel, QWidget* parent)
    : QDialog(parent)
    , m_kernel(kernel)
{
    setupUi(this);
    RemoveContextHelpButton(this);

    const EventTypeEntry* entry = CEventsModel::EntryFromIndex(index);
    // m_identifier stays empty in this case, by which accept knows that there is nothing to store.
    if (!entry)
        return;
    // The entry is only read here; accept finds this very entry again in the tree.
    m_model = qobject_cast<const CEventsModel*>(index.model());
    m_entry = entry;
    EventTypeProperties record{QString(), QString()};
    entry->GetProperties(&record);
    m_identifier = record.identifier;

    ShowTypeAndLogging(record);
    ShowNotifications(record);
    // Follows the filling, so that setting the initial values triggers none of the slots.
    ConnectControls();
    m_Button_OK->setDefault(true);
    // Comes last, because the filling above may still change the state of the same buttons.
    if (m_kernel->GetUserRole() < UserRoleSeniorOperator)
        DisableStoringAndTrying();
}

void CEventTypePropertiesDlg::ShowTypeAndLogging(const EventTypeProperties& record)
{
    if (const IEventTypes* types = m_kernel->GetEventTypes()) {
        for (int priority = 0; priority < 7; ++priority)
            m_Combo_Priority->addItem(types->GetPriorityName(priority));
    }
    m_Combo_LoggingPolicy->addItem(tr("Системное событие"), 0);
    m_Combo_LoggingPolicy->addItem(tr("Событие опроса"), 1);
    m_Combo_LoggingPolicy->addItem(tr("Определяется пользователем"), kUserDefinedPolicy);

    m_Edit_OidLiteral->setText(record.identifier);
    m_Edit_OidNumeric->setText(record.numericOid);
    // A priority beyond the list selects no row instead of a wrong one: a stored 9 with seven
    // names gives -1, and accept then leaves the 9 alone.
    m_Combo_Priority->setCurrentIndex(record.priority < m_Combo_Priority->count() ? record.priority : -1);
    m_Edit_MessageForLog->setText(record.messageTemplate);
    m_List_EventTypesToConfirm->addItems(record.identifiersToConfirm);
    // Searched by data because the row differs from the policy code for the user-defined policy.
    m_Combo_LoggingPolicy->setCurrentIndex(m_Combo_LoggingPolicy->findData(record.loggingPolicy));
    m_UserRules = record.userRules;
    // Has to be set before OnLoggingPolicyChanged runs below; a stale value of 3 there would make
    // it read the user's rules from controls that were never filled with them.
    m_LastPolicy = record.loggingPolicy;
    // OnLoggingPolicyChanged shows the user's rules just on a change to this policy. Here the last
    // and current policy are equal, so they are shown directly.
    if (record.loggingPolicy == kUserDefinedPolicy)
        ShowUserRules();

    // The list signals are not connected yet, so the dependent controls are brought up to date by
    // hand.
    OnPrioritySelectionChanged(m_Combo_Priority->currentIndex());
    OnLoggingPolicyChanged(m_Combo_LoggingPolicy->currentIndex());
    UpdateControlsAccessibility();
}

void CEventTypePropertiesDlg::ShowNotifications(const EventTypeProperties& record)
{
    m_Group_Beep->setChecked(record.beep);
    m_Group_CmdLine->setChecked(record.runCommandLine);
    m_Group_SoundFile->setChecked(record.playSound);
    m_Group_EMail->setChecked(record.sendMail);
    m_Edit_CmdLine->setText(record.commandLine);
    m_Edit_SoundFileName->setText(record.soundFile);

    m_Combo_MailingParams->addItems(m_kernel->GetMailingGroups().keys());
    // An exact, case-sensitive search: a group that no longer exists under this name leaves the
    // list without a selection.
    m_Combo_MailingParams->setCurrentIndex(
        m_Combo_MailingParams->findText(record.mailingGroup, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // No group means no parameters to test with; choosing one later enables the button again.
    if (m_Combo_MailingParams->currentText().isEmpty())
        m_Button_TestEMail->setEnabled(false);
}

void CEventTypePropertiesDlg::ConnectControls()
{
    connect(m_Combo_Priority, &QComboBox::currentIndexChanged, this,
            &CEventTypePropertiesDlg::OnPrioritySelectionChanged);
    connect(m_Combo_LoggingPolicy, &QComboBox::currentIndexChanged, this,
            &CEventTypePropertiesDlg::OnLoggingPolicyChanged);
    connect(m_Button_Add, &QPushButton::clicked, this, &CEventTypePropertiesDlg::OnAddEvent);
    connect(m_Button_Delete, &QPushButton::clicked, this, &CEventTypePropertiesDlg::OnDeleteEvents);
    // One button of the set is enough: it toggles both when it is chosen and when another takes
    // over.
    connect(m_Radio_TypeSelected, &QRadioButton::toggled, this, &CEventTypePropertiesDlg::UpdateControlsAccessibility);
    connect(m_Button_TestBeep, &QPushButton::clicked, this, &CEventTypePropertiesDlg::OnBeepTest);
    connect(m_Button_CmdLineExecTest, &QPushButton::clicked, this, &CEventTypePropertiesDlg::OnCmdLineExecTest);
    connect(m_Button_PlaySoundFileTest, &QPushButton::clicked, this, &CEventTypePropertiesDlg::OnPlaySoundFileTest);
    connect(m_Button_PickSoundFile, &QToolButton::clicked, this, &CEventTypePropertiesDlg::OnPickSoundFile);
    connect(m_Button_TestEMail, &QPushButton::clicked, this, &CEventTypePropertiesDlg::OnSendEMailTest);
    connect(m_Combo_MailingParams, &QComboBox::currentIndexChanged, this,
            &CEventTypePropertiesDlg::OnComboMailingGroupIndexChanged);
    connect(m_Group_EMail, &QGroupBox::toggled, this, &CEventTypePropertiesDlg::OnGroupEmailToggled);
}

void CEventTypePropertiesDlg::DisableStoringAndTrying()
{
    // Everything stays visible and editable, but nothing can be stored or tried.
    const QList<QWidget*> gated{m_Button_OK,
                                m_Button_TestBeep,
                                m_Button_CmdLineExecTest,
                                m_Button_PickSoundFile,
                                m_Button_PlaySoundFileTest,
                                m_Button_TestEMail};
    for (QWidget* button : gated)
        button->setEnabled(false);
}

void CEventTypePropertiesDlg::accept()
{
    // With no entry left to receive the record, OK just closes the dialog.
    EventTypeEntry* entry = m_identifier.isEmpty() ? nullptr : FindEditedEntry();
    if (!entry) {
        QDialog::accept();
        return;
    }
    EventTypeProperties record{QString(), QString()};
    // Starts from the entry's present record, so the fields not assigned below, the identifier and
    // numeric OID among them, keep their values.
    entry->GetProperties(&record);
    // No current priority (a stored one out of range, or no priority names): keep it.
    if (m_Combo_Priority->currentIndex() >= 0)
        record.priority = m_Combo_Priority->currentIndex();
    record.messageTemplate = m_Edit_MessageForLog->text();
    record.identifiersToConfirm = ConfirmListNames();
    record.loggingPolicy = CurrentLoggingPolicy();
    // Under another policy the controls show that policy's fixed rules, and reading them would
    // overwrite the user's own. In that case m_UserRules already holds what was saved when the
    // user-defined policy was left.
    if (record.loggingPolicy == kUserDefinedPolicy)
        StoreUserRules();
    // Stored under every policy, so the user's rules are still there when the policy is switched
    // back in a later session of the dialog.
    record.userRules = m_UserRules;
    record.beep = m_Group_Beep->isChecked();
    record.runCommandLine = m_Group_CmdLine->isChecked();
    record.playSound = m_Group_SoundFile->isChecked();
    record.sendMail = m_Group_EMail->isChecked();
    record.commandLine = m_Edit_CmdLine->text();
    record.soundFile = m_Edit_SoundFileName->text();
    record.mailingGroup = m_Combo_MailingParams->currentText();
    // True marks the owning model as modified.
    entry->SetProperties(&record, true);
    // A line the operator stored here to run is theirs: a configuration file that brings
    // it again is not asked about.
    ISettings* settings = m_kernel ? m_kernel->GetSettings() : nullptr;
    // A blank line holds no command to accept, even when the box is ticked.
    if (settings && record.runCommandLine && !record.commandLine.trimmed().isEmpty())
        settings->AcceptCommandLine(record.commandLine);
    QDialog::accept();
}

void CEventTypePropertiesDlg::OnAddEvent()
{
    CSelectNamesDlg picker(m_kernel, m_identifier, this);
    picker.exec();
    const QStringList chosen = picker.GetSelectedNames();
    const QStringList present = ConfirmListNames();
    for (const QString& name : chosen) {
        // Names already listed are skipped: with A in the list, picking A and B adds just B. The
        // comparison is case-sensitive.
        if (!present.contains(name))
            m_List_EventTypesToConfirm->addItem(name);
    }
}

void CEventTypePropertiesDlg::OnDeleteEvents()
{
    // Deleting an item also takes it out of its list widget. selectedItems returns a separate
    // list, so the loop is not disturbed by the removals.
    qDeleteAll(m_List_EventTypesToConfirm->selectedItems());
}

void CEventTypePropertiesDlg::OnPrioritySelectionChanged(int)
{
    // Reads the current row instead of the argument, which lets ShowTypeAndLogging call it
    // directly.
    const EventPriorityProperties properties = m_kernel->GetPriorityProperties(m_Combo_Priority->currentIndex());
    m_Label_ItemPicture->setPixmap(CItem::MakePreviewPixmap(m_kernel, QStringLiteral(":/defaultApparature.png"),
                                                            properties.itemColour, properties.markerShape));
    ShowLogLineColour(m_Edit_LogLine, properties.logLineColour);
}

void CEventTypePropertiesDlg::OnLoggingPolicyChanged(int)
{
    // Keeps the user's rules across policy changes. Going from 3 to 0, the controls are saved to
    // m_UserRules before ShowRules overwrites them with the defaults of policy 0; going back to 3
    // restores them. A change from 0 to 1 does neither and just shows the new defaults.
    const int policy = CurrentLoggingPolicy();
    if (m_LastPolicy != kUserDefinedPolicy && policy == kUserDefinedPolicy)
        ShowUserRules();
    else if (m_LastPolicy == kUserDefinedPolicy && policy != kUserDefinedPolicy)
        StoreUserRules();
    // Updated after the comparison above, which needs the policy being left.
    m_LastPolicy = policy;
    // The rules can be edited under the user-defined policy alone; for the others the groups
    // merely display them.
    m_Group_AddToLog->setEnabled(policy == kUserDefinedPolicy);
    m_Group_Confirm->setEnabled(policy == kUserDefinedPolicy);
    // The user's rules are on display already and must not be replaced by defaults.
    if (policy == kUserDefinedPolicy)
        return;
    if (const IEventTypes* types = m_kernel->GetEventTypes())
        ShowRules(types->GetDefaultLoggingRules(policy));
}

void CEventTypePropertiesDlg::UpdateControlsAccessibility()
{
    // The list of names matters just for the choice "selected types"; its contents are kept while
    // it is disabled.
    const bool selected = m_Radio_TypeSelected->isChecked();
    m_List_EventTypesToConfirm->setEnabled(selected);
    m_Button_Add->setEnabled(selected);
    m_Button_Delete->setEnabled(selected);
}

void CEventTypePropertiesDlg::OnPickSoundFile()
{
    const QString fileName = QFileDialog::getOpenFileName(this, tr("Звуковой файл"), ProgramFolder::Path(),
                                                          tr("WAV-файлы (*.wav);; Все файлы (*.*)"));
    // A cancelled file dialog returns an empty name, and the present one stays.
    if (!fileName.isEmpty())
        m_Edit_SoundFileName->setText(fileName);
}

void CEventTypePropertiesDlg::OnComboMailingGroupIndexChanged(int)
{
    // The role is checked again here, since otherwise choosing a group would undo what
    // DisableStoringAndTrying did.
    if (m_kernel->GetUserRole() >= UserRoleSeniorOperator)
        m_Button_TestEMail->setEnabled(true);
}

void CEventTypePropertiesDlg::OnGroupEmailToggled(bool IsChecked)
{
    // Turning e-mail on without a group picks the first one, if there is one. The move emits
    // currentIndexChanged, so the test button is updated by OnComboMailingGroupIndexChanged.
    if (IsChecked && m_Combo_MailingParams->currentIndex() < 0 && m_Combo_MailingParams->count() > 0)
        m_Combo_MailingParams->setCurrentIndex(0);
}

void CEventTypePropertiesDlg::OnBeepTest()
{
    SoundBeep();
}

void CEventTypePropertiesDlg::OnCmdLineExecTest()
{
    const QString commandLine = m_Edit_CmdLine->text();
    if (commandLine.trimmed().isEmpty()) {
        QMessageBox::information(this, tr("Тест"), tr("Следует ввести командную строку."), QMessageBox::Ok);
        return;
    }
    // True means that the program was started, not that it succeeded, since it runs detached.
    if (!RunCommandLine(commandLine))
        QMessageBox::warning(this, tr("Тест"), tr("Не удалось выполнить командную строку."), QMessageBox::Ok);
}

void CEventTypePropertiesDlg::OnPlaySoundFileTest()
{
    // Asked beforehand because PlaySoundFile reports nothing back and simply stays silent without
    // an output.
    if (!IsSoundPlaybackAvailable()) {
        QMessageBox::information(this, tr("Тест"), tr("Система не поддерживает проигрывание звуковых файлов."),
                                 QMessageBox::Ok);
        return;
    }
    const QString fileName = m_Edit_SoundFileName->text();
    if (fileName.trimmed().isEmpty()) {
        QMessageBox::information(this, tr("Тест"), tr("Следует ввести имя файла."), QMessageBox::Ok);
        return;
    }
    CWaitCursor wait;
    PlaySoundFile(fileName);
}

void CEventTypePropertiesDlg::OnSendEMailTest()
{
    // Taken for the group now chosen in the list, which may differ from the stored one.
    const MailingParams params = m_kernel->GetMailingParams(m_Combo_MailingParams->currentText());
    CMailingTestDlg test(&params, m_Edit_OidLiteral->text(), this);
    test.exec();
}

int CEventTypePropertiesDlg::CurrentLoggingPolicy() const
{
    // Without a current row there is no data to read, and policy 0 is assumed.
    if (m_Combo_LoggingPolicy->currentIndex() < 0)
        return 0;
    return m_Combo_LoggingPolicy->currentData().toInt();
}

void CEventTypePropertiesDlg::ShowRules(const EventLoggingRules& rules)
{
    // Mode 0 clears the box, 1 means always add and any other value means add on a match. A
    // cleared box still gets its first radio button checked, so ticking it later starts from a
    // definite choice.
    m_Group_AddToLog->setChecked(rules.addMode != 0);
    if (!m_Group_AddToLog->isChecked() || rules.addMode == 1)
        m_Radio_AddAnyway->setChecked(true);
    else
        m_Radio_AddIfMatch->setChecked(true);

    m_Group_Confirm->setChecked(rules.confirmEarlier);
    // The details do not apply when nothing is confirmed, so both choices go to their defaults:
    // same type and same source.
    if (!rules.confirmEarlier) {
        m_Radio_TypeSame->setChecked(true);
        m_Radio_SourceSame->setChecked(true);
    } else {
        switch (rules.confirmTypes) {
        case 0:
            m_Radio_TypeSame->setChecked(true);
            break;
        case 1:
            m_Radio_TypeAll->setChecked(true);
            break;
        case 2:
            m_Radio_TypeSelected->setChecked(true);
            break;
        // An unlisted value leaves the type choice as it was.
        default:
            break;
        }
        if (rules.sameSourceOnly)
            m_Radio_SourceSame->setChecked(true);
        else
            m_Radio_SourceAll->setChecked(true);
    }
    // Needed as a direct call while the dialog is being constructed, when the radio button's
    // signal is not connected yet.
    UpdateControlsAccessibility();
}

void CEventTypePropertiesDlg::ShowUserRules()
{
    ShowRules(m_UserRules);
}

void CEventTypePropertiesDlg::StoreUserRules()
{
    // The reverse of ShowRules, with the same codes. A ticked box with "add on match" gives
    // addMode 2, and "selected types" gives confirmTypes 2. The details are read even when their
    // group box is cleared.
    if (!m_Group_AddToLog->isChecked())
        m_UserRules.addMode = 0;
    else
        m_UserRules.addMode = m_Radio_AddAnyway->isChecked() ? 1 : 2;
    m_UserRules.confirmEarlier = m_Group_Confirm->isChecked();
    if (m_Radio_TypeSame->isChecked())
        m_UserRules.confirmTypes = 0;
    else
        m_UserRules.confirmTypes = m_Radio_TypeAll->isChecked() ? 1 : 2;
    m_UserRules.sameSourceOnly = m_Radio_SourceSame->isChecked();
}

QStringList CEventTypePropertiesDlg::ConfirmListNames() const
{
    QStringList names;
    // Row order is kept, so the stored list matches the one on screen.
    for (int row = 0; row < m_List_EventTypesToConfirm->count(); ++row)
        names.append(m_List_EventTypesToConfirm->item(row)->text());
    return names;
}

EventTypeEntry* CEventTypePropertiesDlg::FindEditedEntry() const
{
    // Null when the constructor got no entry or when the index belonged to another kind of model;
    // accept then stores nothing.
    if (!m_model)
        return nullptr;
    // By the tree, never by OID: two names that resolve to one OID are two entries.
    EventTypeEntry* sameName = nullptr;
    // Walks both levels of the tree, groups and then their types. If the name occurs in groups 0
    // and 2 and the edited entry is in group 2, the first hit is merely remembered and the walk
    // goes on to the exact one.
    for (int group = 0; group < m_model->rowCount(); ++group) {
        const QModelIndex groupIndex = m_model->index(group, 0);
        for (int row = 0; row < m_model->rowCount(groupIndex); ++row) {
            const QModelIndex typeIndex = m_model->index(row, 0, groupIndex);
            if (typeIndex.data(Qt::DisplayRole).toString() != m_identifier)
                continue;
            EventTypeEntry* entry = CEventsModel::EntryFromIndex(typeIndex);
            // m_entry is just compared, never dereferenced: after a rebuild it may point to an
            // entry that is gone.
            if (entry == m_entry)
                return entry;
            // The first entry of that name is kept as the fallback, and later ones do not replace
            // it.
            if (!sameName)
                sameName = entry;
        }
    }
    // The types were rebuilt (a MIB reload) while the dialog was open.
    return sameName;
}
