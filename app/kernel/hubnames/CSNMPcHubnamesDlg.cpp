/*
 * Connects the table view, its delegate and the buttons to the kernel's hub-names table. The slots
 * fetch the table through Table(), change it, and then call SetModified, since the table does not
 * do so itself. Adding works on the current cell's row, while deleting, disabling and enabling
 * work on the selection. Import and export pass the table through its text form.
 */
#include "CSNMPcHubnamesDlg.h"

#include "CSNMPcHubnames.h"
#include "CSNMPcHubnamesDelegate.h"
#include "FileDialogFolder.h"
#include "HubnameEntry.h"
#include "IKernel.h"
#include "PlainMessageBox.h"
#include "ProgramFolder.h"
#include "RemoveContextHelpButton.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// Prefix that marks a row as disabled. It is stored in the Id itself, so it also shows in the
// table and in exported text.
const QString disabledMark = QStringLiteral("--");

} // namespace

CSNMPcHubnamesDlg::CSNMPcHubnamesDlg(IKernel* kernel, QWidget* parent)
    : QDialog(parent)
    , m_kernel(kernel)
    , m_delegate(new CSNMPcHubnamesDelegate)
{
    setupUi(this);
    RemoveContextHelpButton(this);

    connect(okBtn, &QPushButton::clicked, this, &CSNMPcHubnamesDlg::OnOK);
    connect(addBtn, &QPushButton::clicked, this, &CSNMPcHubnamesDlg::slotAddLine);
    connect(deleteBtn, &QPushButton::clicked, this, &CSNMPcHubnamesDlg::slotDeleteLine);
    connect(disableBtn, &QPushButton::clicked, this, &CSNMPcHubnamesDlg::slotDisableLine);
    connect(enableBtn, &QPushButton::clicked, this, &CSNMPcHubnamesDlg::slotEnableLine);
    connect(importBtn, &QPushButton::clicked, this, &CSNMPcHubnamesDlg::slotImportTable);
    connect(exportBtn, &QPushButton::clicked, this, &CSNMPcHubnamesDlg::slotExportTable);
    connect(hubviewPathBtn, &QPushButton::clicked, this, &CSNMPcHubnamesDlg::slotSelectHubviewPath);

    hubnamesTable->setModel(Table());
    hubviewPathEdit->setText(Table()->GetFolder());
    // The view does not take ownership of a delegate, so the destructor has to delete it.
    hubnamesTable->setItemDelegate(m_delegate);
    connect(m_delegate, &CSNMPcHubnamesDelegate::dataChanged, this, &CSNMPcHubnamesDlg::slotDataChanged);
    hubnamesTable->resizeColumnsToContents();
    hubnamesTable->resizeRowsToContents();
}

CSNMPcHubnamesDlg::~CSNMPcHubnamesDlg()
{
    // Detached first, so the view does not hold a deleted delegate while it is torn down later.
    hubnamesTable->setItemDelegate(nullptr);
    delete m_delegate;
}

void CSNMPcHubnamesDlg::OnOK()
{
    accept();
}

void CSNMPcHubnamesDlg::slotAddLine()
{
    const QModelIndex current = hubnamesTable->currentIndex();
    // With no current cell the new row goes to the top; otherwise it goes above the current row.
    const int row = current.isValid() ? current.row() : 0;
    Table()->InsertRow(row, QModelIndex());
    hubnamesTable->resizeRowToContents(row);
    Table()->SetModified();
}

void CSNMPcHubnamesDlg::slotDeleteLine()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    Table()->RemoveRow(row, QModelIndex());
    hubnamesTable->resizeRowToContents(row);
    Table()->SetModified();
}

// Puts the mark before the Id, so "12" becomes "--12". A row that already has it is left alone,
// which keeps one enable enough to undo one disable.
void CSNMPcHubnamesDlg::slotDisableLine()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    HubnameEntry* entry = static_cast<HubnameEntry*>(Table()->index(row, 0).internalPointer());
    if (!entry || entry->Id.startsWith(disabledMark))
        return;
    entry->Id.prepend(disabledMark);
    // The entry was changed directly, without setData, so no dataChanged reaches the view and the
    // cell has to be repainted explicitly.
    hubnamesTable->update(Table()->index(row, 0));
    Table()->SetModified();
}

void CSNMPcHubnamesDlg::slotEnableLine()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    HubnameEntry* entry = static_cast<HubnameEntry*>(Table()->index(row, 0).internalPointer());
    if (!entry || !entry->Id.startsWith(disabledMark))
        return;
    // Takes off one mark only: an Id typed as "----12" becomes "--12" and still counts as
    // disabled.
    entry->Id.remove(0, disabledMark.size());
    hubnamesTable->update(Table()->index(row, 0));
    Table()->SetModified();
}

void CSNMPcHubnamesDlg::slotImportTable()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Открыть файл hubnames.txt"), QString(),
                                     tr("Файл hubnames.txt (hubnames.txt);;Текстовые файлы (*.txt);;Все файлы (*.*)"));
    if (path.isEmpty())
        return;
    QString text;
    // The text is read completely before the table is touched, so a failed read keeps the present
    // rows. The bit-file folder does not change with an import.
    if (!CSNMPcHubnames::ReadText(path, &text)) {
        PlainMessageBox::Show(this, QMessageBox::Warning, tr("Импорт таблицы"),
                              tr("Не удается прочитать файл %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Parse resets the model, so the view lets go of the old entries first.
    Table()->Parse(text);
    Table()->SetModified();
    hubnamesTable->resizeColumnsToContents();
    hubnamesTable->resizeRowsToContents();
}

void CSNMPcHubnamesDlg::slotExportTable()
{
    // The text is taken before the file dialog opens. Exporting does not clear the modified flag.
    const QString text = Table()->ToText();
    const QString path = FileDialogFolder::GetSaveFileName(this, tr("Сохранить в файл..."),
                                                           tr("Текстовый файл (*.txt);;Все файлы (*.*)"));
    if (path.isEmpty())
        return;
    if (!CSNMPcHubnames::WriteText(path, text))
        PlainMessageBox::Show(this, QMessageBox::Warning, tr("Экспорт таблицы"),
                              tr("Не удается записать файл %1").arg(QDir::toNativeSeparators(path)));
}

void CSNMPcHubnamesDlg::slotSelectHubviewPath()
{
    // The chooser starts in the present folder, or in the program folder when none is set;
    // cancelling keeps the old one.
    QString start = Table()->GetFolder();
    if (start.isEmpty())
        start = ProgramFolder::Path();
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Выберите папку с bit-файлами"), start, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    Table()->SetFolder(folder);
    hubviewPathEdit->setText(folder);
    Table()->SetModified();
}

// Receives the delegate's signal after a cell edit, because setData does not mark the table
// modified.
void CSNMPcHubnamesDlg::slotDataChanged()
{
    Table()->SetModified();
}

CSNMPcHubnames* CSNMPcHubnamesDlg::Table() const
{
    // The cast gives null for any other class, and the callers use the result directly, so the
    // kernel must supply a CSNMPcHubnames.
    return qobject_cast<CSNMPcHubnames*>(m_kernel->GetSNMPcHubnames());
}

int CSNMPcHubnamesDlg::SelectedRow() const
{
    const QModelIndexList selected = hubnamesTable->selectionModel()->selectedIndexes();
    // With several cells selected, only the row of the first index in the list is used.
    return selected.isEmpty() ? -1 : selected.first().row();
}
