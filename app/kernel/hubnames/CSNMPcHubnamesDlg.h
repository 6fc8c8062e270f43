#pragma once

#include "ui_SNMPcHubnamesDlg.h"

#include <QDialog>

class CSNMPcHubnames;
class CSNMPcHubnamesDelegate;
class IKernel;

// Edits the kernel's hub-names table in place: every change goes straight into the
// table and marks it modified, so there is nothing to apply or cancel.
class CSNMPcHubnamesDlg : public QDialog, public Ui_SNMPcHubnamesDlg
{
    Q_OBJECT

public:
    CSNMPcHubnamesDlg(IKernel* kernel, QWidget* parent);
    ~CSNMPcHubnamesDlg() override;

    CSNMPcHubnamesDlg(const CSNMPcHubnamesDlg&) = delete;
    CSNMPcHubnamesDlg& operator=(const CSNMPcHubnamesDlg&) = delete;

private slots:
    void OnOK();
    void slotAddLine();
    void slotDeleteLine();
    void slotDisableLine();
    void slotEnableLine();
    void slotImportTable();
    void slotExportTable();
    void slotSelectHubviewPath();
    void slotDataChanged();

private:
    CSNMPcHubnames* Table() const;
    // The first selected row, or -1.
    int SelectedRow() const;

    IKernel* m_kernel;
    CSNMPcHubnamesDelegate* m_delegate;
};
