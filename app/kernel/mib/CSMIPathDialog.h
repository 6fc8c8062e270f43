#pragma once

#include "MibFileStatus.h"
#include "ui_SMIPathDialog.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

class IKernel;
class ISMIData;
class QListWidget;

// Chooses the MIB folders and files the MIB database loads and reloads it. Each list
// starts with protected rows (two header lines around the required entries) followed
// by the operator's own entries; the lists are working copies until Apply or OK.
class CSMIPathDialog : public QDialog, public Ui_SMIPathDialog
{
    Q_OBJECT

public:
    CSMIPathDialog(IKernel* kernel, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnOK();
    void OnApply();
    void OnAddPath();
    void OnDeleteSelectedPaths();
    void OnDeleteAllPaths();
    void OnAddFileNames();
    void OnDeleteSelectedFileNames();
    void OnDeleteAllFileNames();
    void OnCopyAsText();

private:
    // Appends the texts (backslashes turned into slashes) that the list does not hold
    // yet: folders are compared by full text, files by the name of listed files that exist.
    void AddEntries(QListWidget* list, const QStringList& texts, bool byFileName);
    // Deletes every row, or every selected row, below the protected ones.
    static void DeleteRows(QListWidget* list, int firstUserRow, bool selectedOnly);
    // The texts of the rows from `firstRow` on.
    static QStringList RowTexts(const QListWidget* list, int firstRow);
    void Refresh();
    // Marks each file row with what the last load made of it.
    void ShowFileStatuses();
    void ShowCurrentFileStatus();
    void SetFileStatusText(const QString& text);
    // Tells of files in the folder whose names the program cannot read.
    void WarnOfUnreadableNames(const QString& folder);

    IKernel* m_kernel;
    ISMIData* m_mib;
    int m_requiredPathRows = 0;
    int m_requiredFileRows = 0;
    QString m_requiredHeader;
    QString m_userHeader;
    bool m_lastLoadOk = false;
    QHash<QString, MibFileStatus> m_fileStatuses;
    // The status line's whole text, which it may show shortened.
    QString m_fileStatusText;
};
