#pragma once

#include "ui_AuthoriseManageDialog.h"

#include <QDialog>

class AccountParams;
class CAuthorise;

// The table of all accounts with add, edit and delete; every change is written to the
// user file at once.
class AuthoriseManageDialog : public QDialog, public Ui_AuthoriseManageDialog
{
    Q_OBJECT

public:
    // Without a parent (the first run) the title carries the program's name.
    AuthoriseManageDialog(QWidget* parent, CAuthorise* authorise);

private slots:
    void slotAddAccount();
    void slotEditAccount();
    void slotDeleteAccount();
    void slotCellActivated(int row, int column);
    void slotSecurity();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int MinNameCharacters = 8;

    void FillTable();
    // Columns as wide as their texts, the role column always in view.
    void FitColumns();
    void AddRow(const AccountParams* account, bool fit);
    void UpdateRow(int row, const AccountParams* account);
    void RemoveRow(int row);
    int SelectedRow() const;
    QString RowName(int row) const;

    QWidget* m_parentWidget;
    CAuthorise* m_authorise;
    bool m_readOnly = false;
};
