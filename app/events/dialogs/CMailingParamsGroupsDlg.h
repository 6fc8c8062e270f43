#pragma once

#include "ui_MailingParamsGroupsDlg.h"

#include <QDialog>
#include <QString>

class IKernel;
class QListWidgetItem;

// Lists the mailing groups and adds, edits and deletes them. Every change is written back
// through the kernel at once; the event types follow a renamed group and lose a deleted one.
class CMailingParamsGroupsDlg : public QDialog, public Ui_MailingParamsGroupsDlg
{
    Q_OBJECT

public:
    CMailingParamsGroupsDlg(IKernel* kernel, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // One row per group, in the groups' name order.
    void FillList();

public slots:
    void OnAddGroup();
    void OnDeleteGroup();
    void OnEditGroup();
    void OnListItemDoubleClicked(QListWidgetItem* Item);

private:
    // Whether any event type (the unknown-event type included) names the group.
    bool IsMailingGroupUsed(const QString& name) const;
    // Event types naming the old group name the new one; nothing else of them changes.
    void RenameMailingGroup(const QString& oldName, const QString& newName);

    IKernel* m_kernel;
};
