/*
 * Shows the account map held by CAuthorise as a sortable table of name and role, and turns button
 * clicks into changes of that map. The rows hold only text, so the edit and delete slots read a
 * name from a row and hand that name to CAuthorise. After a change the slots patch the affected
 * row instead of refilling the table, then save. slotSecurity enables the buttons by the viewer's
 * role and the selected name; the edit and delete slots test m_readOnly again, since activating a
 * cell starts an edit without going through a button.
 */
#include "AuthoriseManageDialog.h"

#include "AccountDialog.h"
#include "AccountParams.h"
#include "CAuthorise.h"
#include "PlainToolTip.h"
#include "PrefixParentlessTitle.h"
#include "RemoveCloseButton.h"
#include "RemoveContextHelpButton.h"

#include <QMessageBox>

#include <memory>

namespace {

const QString RootName = QStringLiteral("root");
const QString GuestName = QStringLiteral("guest");

} // namespace

AuthoriseManageDialog::AuthoriseManageDialog(QWidget* parent, CAuthorise* authorise)
    : QDialog(parent)
    , m_parentWidget(parent)
    , m_authorise(authorise)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    RemoveCloseButton(this);
    // Has to follow setupUi, which sets the title that gets the prefix.
    PrefixParentlessTitle(this);
    connect(addAccountBtn, &QPushButton::clicked, this, &AuthoriseManageDialog::slotAddAccount);
    connect(editAccountBtn, &QPushButton::clicked, this, &AuthoriseManageDialog::slotEditAccount);
    connect(deleteAccountBtn, &QPushButton::clicked, this, &AuthoriseManageDialog::slotDeleteAccount);
    connect(accountsTable, &QTableWidget::cellActivated, this, &AuthoriseManageDialog::slotCellActivated);
    connect(accountsTable, &QTableWidget::itemSelectionChanged, this, &AuthoriseManageDialog::slotSecurity);
    // The table is still empty here. This fixes the column and order that each later
    // setSortingEnabled(true) applies, so rows come out ordered by the displayed role name, not by
    // the role code.
    accountsTable->sortByColumn(1, Qt::AscendingOrder);
    FillTable();
    slotSecurity();
}

void AuthoriseManageDialog::FillTable()
{
    QStringList names;
    m_authorise->GetUserNames(&names);
    // Viewers below root do not see the root account. In the first run root itself is the current
    // user, so it is listed.
    if (m_authorise->GetUserRole() < UserRoleRoot)
        names.removeAll(RootName);
    accountsTable->setRowCount(0);
    for (const QString& name : std::as_const(names)) {
        if (const AccountParams* account = m_authorise->FindUser(name))
            AddRow(account, false);
    }
    // The rows were added with fit set to false, so the texts are measured once here and not after
    // each row.
    FitColumns();
    accountsTable->resizeRowsToContents();
}

void AuthoriseManageDialog::AddRow(const AccountParams* account, bool fit)
{
    // With sorting on, filling a cell of the sort column could move the row at once, and the next
    // setItem with the old index would hit another row.
    accountsTable->setSortingEnabled(false);
    const int row = accountsTable->rowCount();
    accountsTable->insertRow(row);
    auto* nameItem = new QTableWidgetItem(account->GetName());
    nameItem->setToolTip(PlainToolTip(account->GetName()));
    accountsTable->setItem(row, 0, nameItem);
    accountsTable->setItem(row, 1, new QTableWidgetItem(AccountParams::GetRoleName(account->role)));
    accountsTable->setSortingEnabled(true);
    if (fit) {
        FitColumns();
        accountsTable->resizeRowsToContents();
    }
}

void AuthoriseManageDialog::UpdateRow(int row, const AccountParams* account)
{
    // The user may have sorted by name, in which case the first setText would already move the row
    // away from this index.
    accountsTable->setSortingEnabled(false);
    accountsTable->item(row, 0)->setText(account->GetName());
    accountsTable->item(row, 0)->setToolTip(PlainToolTip(account->GetName()));
    accountsTable->item(row, 1)->setText(AccountParams::GetRoleName(account->role));
    // Sorting runs again here and may move the row, so the index must not be used after this.
    accountsTable->setSortingEnabled(true);
    FitColumns();
}

void AuthoriseManageDialog::RemoveRow(int row)
{
    accountsTable->setSortingEnabled(false);
    accountsTable->removeRow(row);
    accountsTable->setSortingEnabled(true);
    FitColumns();
}

void AuthoriseManageDialog::FitColumns()
{
    accountsTable->resizeColumnsToContents();
    // A long name is cut (its tool tip gives it whole) rather than pushing the role out of view.
    const int roles = accountsTable->columnWidth(1);
    // With a viewport of 400 pixels, a role column of 120 and an average character of 7, the name
    // gets at most max(280, 56) = 280. In a viewport of 150 the difference is only 30, so the
    // floor of eight characters gives it 56.
    const int widest =
        qMax(accountsTable->viewport()->width() - roles, MinNameCharacters * fontMetrics().averageCharWidth());
    if (accountsTable->columnWidth(0) > widest)
        accountsTable->setColumnWidth(0, widest);
}

void AuthoriseManageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only now has the table its width.
    FitColumns();
}

// Gives -1 when nothing is selected. RowName turns that into an empty name, and slotDeleteAccount
// stops on the negative row.
int AuthoriseManageDialog::SelectedRow() const
{
    const QList<QTableWidgetItem*> selected = accountsTable->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}

QString AuthoriseManageDialog::RowName(int row) const
{
    const QTableWidgetItem* item = row >= 0 ? accountsTable->item(row, 0) : nullptr;
    return item ? item->text() : QString();
}

// Runs at construction, on each selection change and after an edit.
void AuthoriseManageDialog::slotSecurity()
{
    const QString selectedName = RowName(SelectedRow());
    const int viewer = m_authorise->GetUserRole();
    if (viewer != UserRoleAdministrator && viewer != UserRoleRoot) {
        addAccountBtn->setEnabled(false);
        editAccountBtn->setEnabled(false);
        deleteAccountBtn->setEnabled(false);
        // Nothing sets this back to false, so the constructor's call settles it for the life of
        // the dialog.
        m_readOnly = true;
        return;
    }
    // The logged-in account is excluded too: DeleteUser would clear the current user, and the role
    // checks here would then see nobody.
    deleteAccountBtn->setEnabled(selectedName != GuestName && selectedName != RootName
                                 && selectedName != m_authorise->GetUserName());
    addAccountBtn->setEnabled(true);
    editAccountBtn->setEnabled(true);
}

void AuthoriseManageDialog::slotAddAccount()
{
    // The record belongs to this function until AddUser accepts it, so a cancelled dialog or a
    // name already in use frees it on return.
    auto record = std::make_unique<AccountParams>();
    AccountDialog dialog(m_parentWidget, m_authorise, record.get(), false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const AccountParams* added = record.get();
    if (!m_authorise->AddUser(record.get()))
        return;
    // Ownership is given up only after AddUser returned true; releasing earlier would leak a
    // refused record. The pointer in added stays valid because the map now holds the record.
    record.release();
    AddRow(added, true);
    m_authorise->SaveReportingFailure(this);
}

void AuthoriseManageDialog::slotEditAccount()
{
    const int row = accountsTable->currentRow();
    if (m_readOnly || row < 0)
        return;
    // Taken before the dialog runs, because the map still files the record under this name even if
    // the dialog gives the record another one.
    const QString oldName = RowName(row);
    AccountParams* account = m_authorise->FindUser(oldName);
    if (!account)
        return;
    AccountDialog dialog(m_parentWidget, m_authorise, account, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The map key does not follow the name inside the record, so the record is filed again under
    // its present name.
    m_authorise->RenameUser(oldName, account->GetName());
    UpdateRow(row, account);
    // The name that the button rules compare may have changed without a selection change, so they
    // are applied again.
    slotSecurity();
    m_authorise->SaveReportingFailure(this);
}

void AuthoriseManageDialog::slotDeleteAccount()
{
    // The selected row is the one the button was enabled for; the current row may be
    // left on a protected account after its selection was cleared.
    const int row = SelectedRow();
    const QString name = RowName(row);
    // Repeats the conditions of slotSecurity, so the deletion does not rest on the button state
    // alone.
    if (m_readOnly || row < 0 || name == GuestName || name == RootName || name == m_authorise->GetUserName())
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("Удаление"), tr("Подтверждаете удаление?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    m_authorise->DeleteUser(name);
    RemoveRow(row);
    m_authorise->SaveReportingFailure(this);
}

// The cell position is ignored because slotEditAccount works from the table's current row.
void AuthoriseManageDialog::slotCellActivated(int, int)
{
    slotEditAccount();
}
