/*
 * Edits the event log name and three switches, taking them from CSettings when built and handing
 * them back in OnOK(). Closing the dialog in another way leaves the settings untouched.
 */
#include "CSettingsDialog.h"

#include "CSettings.h"
#include "FileDialogFolder.h"
#include "RemoveContextHelpButton.h"

#include <QFileInfo>
#include <QMessageBox>

CSettingsDialog::CSettingsDialog(CSettings* settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setupUi(this);
    RemoveContextHelpButton(this);

    editEventLogFileName->setText(m_settings->GetEventLogFileName());
    checkEventLogAutoSave->setChecked(m_settings->GetEventLogAutoSave());
    checkLastConfigAutoLoad->setChecked(m_settings->GetLastConfigAutoLoad());
    checkLastConfigAutoSave->setChecked(m_settings->GetLastConfigAutoSave());

    connect(buttonOK, &QPushButton::clicked, this, &CSettingsDialog::OnOK);
    connect(buttonPickEventLogFileName, &QToolButton::clicked, this, &CSettingsDialog::OnPickEventLogFileName);
}

void CSettingsDialog::OnOK()
{
    // Checked before the first setter runs, so a refused name changes no setting. The text is not
    // trimmed here: a name of spaces alone passes.
    if (editEventLogFileName->text().isEmpty()) {
        editEventLogFileName->setFocus();
        QMessageBox::warning(this, tr("Ошибка ввода"), tr("Следует ввести имя файла."));
        return;
    }
    m_settings->SetEventLogFileName(editEventLogFileName->text());
    m_settings->SetEventLogAutoSave(checkEventLogAutoSave->isChecked());
    m_settings->SetLastConfigAutoLoad(checkLastConfigAutoLoad->isChecked());
    m_settings->SetLastConfigAutoSave(checkLastConfigAutoSave->isChecked());
    accept();
}

void CSettingsDialog::OnPickEventLogFileName()
{
    // The folder of the file named now, if there is one.
    const QString current = editEventLogFileName->text().trimmed();
    // No question about overwriting, since this step just picks a name and writes no file. An
    // empty start folder is passed when the field is blank.
    const QString name = FileDialogFolder::GetSaveFileName(
        this, tr("Файл журнала событий"), tr("Все файлы (*.*)"), QFileDialog::DontConfirmOverwrite,
        current.isEmpty() ? QString() : QFileInfo(current).absolutePath());
    // An empty result keeps the name already in the field.
    if (!name.isEmpty())
        editEventLogFileName->setText(name);
}
