/*
 * Manages the kernel's map of mailing groups, keyed by name, and keeps the event types that refer
 * to those names in step. An operation takes a copy of the map, changes it and hands the whole map
 * back, then refills the list. Adding and editing pass local variables to CMailingParamsDlg, so a
 * cancelled dialog stores nothing. Deleting and renaming also update the event types, after the
 * new map has been stored.
 */
#include "CMailingParamsGroupsDlg.h"

#include "CMailingParamsDlg.h"
#include "IEventTypes.h"
#include "IKernel.h"
#include "RemoveContextHelpButton.h"

#include <QMessageBox>

CMailingParamsGroupsDlg::CMailingParamsGroupsDlg(IKernel* kernel, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_kernel(kernel)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    FillList();
    connect(m_Button_Add, &QPushButton::clicked, this, &CMailingParamsGroupsDlg::OnAddGroup);
    connect(m_Button_Delete, &QPushButton::clicked, this, &CMailingParamsGroupsDlg::OnDeleteGroup);
    connect(m_Button_Edit, &QPushButton::clicked, this, &CMailingParamsGroupsDlg::OnEditGroup);
    connect(m_List_Groups, &QListWidget::itemDoubleClicked, this, &CMailingParamsGroupsDlg::OnListItemDoubleClicked);
    m_Button_Close->setDefault(true);
}

void CMailingParamsGroupsDlg::FillList()
{
    // Clearing loses the current row too, so a caller that wants a selection must set it after the
    // refill.
    m_List_Groups->clear();
    m_List_Groups->addItems(m_kernel->GetMailingGroups().keys());
}

void CMailingParamsGroupsDlg::OnAddGroup()
{
    const QStringList takenNames = m_kernel->GetMailingGroups().keys();
    QString name;
    // Proposes the first free number: with groups 1 and 3 present the new one is offered as 2. The
    // loop ends because the list of taken names is finite.
    for (quint64 n = 1;; ++n) {
        name = tr("Email-группа %1").arg(n);
        if (!takenNames.contains(name))
            break;
    }
    MailingParams params;
    CMailingParamsDlg dialog(&params, &name, &takenNames, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The map is read again after the dialog closes, so the insertion goes into the groups as they
    // are now and not as they were when it opened.
    QMap<QString, MailingParams> groups = m_kernel->GetMailingGroups();
    groups.insert(name, params);
    m_kernel->SetMailingGroups(groups);
    FillList();
    m_List_Groups->setCurrentRow(m_List_Groups->count() - 1);
}

void CMailingParamsGroupsDlg::OnDeleteGroup()
{
    const int row = m_List_Groups->currentRow();
    if (row < 0)
        return;
    const QString name = m_List_Groups->item(row)->text();
    // An unused group is deleted without a question. For a used one, any answer but Yes, closing
    // the box included, keeps it.
    if (IsMailingGroupUsed(name)
        && QMessageBox::question(this, tr("Удаление группы"),
                                 tr("На текущую группу есть ссылки. Они будут удалены, продолжить?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
               != QMessageBox::Yes)
        return;
    QMap<QString, MailingParams> groups = m_kernel->GetMailingGroups();
    groups.remove(name);
    m_kernel->SetMailingGroups(groups);
    FillList();
    // The selection stays at the same row, or moves to the new last one: deleting row 4 of five
    // leaves four rows, and qMin(4, 3) selects row 3.
    if (m_List_Groups->count() > 0)
        m_List_Groups->setCurrentRow(qMin(row, m_List_Groups->count() - 1));
    if (IEventTypes* eventTypes = m_kernel->GetEventTypes())
        eventTypes->DropMissingMailingGroups();
}

void CMailingParamsGroupsDlg::OnEditGroup()
{
    QListWidgetItem* current = m_List_Groups->currentItem();
    if (!current)
        return;
    const QString oldName = current->text();
    QMap<QString, MailingParams> groups = m_kernel->GetMailingGroups();
    MailingParams params = groups.value(oldName);
    QStringList takenNames = groups.keys();
    // The group's own name is taken off the list, otherwise an edit that keeps the name would be
    // refused as a duplicate.
    takenNames.removeAll(oldName);
    QString name = oldName;
    CMailingParamsDlg dialog(&params, &name, &takenNames, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The parameters are stored under the old name first; without a rename this is all, since
    // event types refer to a group by name only.
    groups.insert(oldName, params);
    m_kernel->SetMailingGroups(groups);
    if (name == oldName)
        return;
    // A rename moves the entry to the new key and stores the map before the event types are
    // changed, so the new name already exists when they begin to use it.
    groups.remove(oldName);
    groups.insert(name, params);
    m_kernel->SetMailingGroups(groups);
    RenameMailingGroup(oldName, name);
    FillList();
}

void CMailingParamsGroupsDlg::OnListItemDoubleClicked(QListWidgetItem*)
{
    OnEditGroup();
}

// The event types are reached through IEventTypes: every type name (the unknown-event type
// "default" first) finds its record, so this visits each registered type once.
bool CMailingParamsGroupsDlg::IsMailingGroupUsed(const QString& name) const
{
    const IEventTypes* eventTypes = m_kernel->GetEventTypes();
    if (!eventTypes)
        return false;
    for (const QString& identifier : eventTypes->GetEventTypeNames()) {
        EventTypeProperties properties{QString(), QString()};
        // The record is looked at only when the lookup succeeded; the first match settles the
        // answer.
        if (eventTypes->GetEventTypeProperties(identifier, &properties) && properties.mailingGroup == name)
            return true;
    }
    return false;
}

void CMailingParamsGroupsDlg::RenameMailingGroup(const QString& oldName, const QString& newName)
{
    IEventTypes* eventTypes = m_kernel->GetEventTypes();
    if (!eventTypes)
        return;
    for (const QString& identifier : eventTypes->GetEventTypeNames()) {
        EventTypeProperties properties{QString(), QString()};
        if (eventTypes->GetEventTypeProperties(identifier, &properties) && properties.mailingGroup == oldName) {
            // The record was read whole and goes back whole, with just this field replaced.
            properties.mailingGroup = newName;
            eventTypes->SetEventTypeProperties(identifier, &properties);
        }
    }
}
