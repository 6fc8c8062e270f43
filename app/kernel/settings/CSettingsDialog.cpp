#include "CSettingsDialog.h"

#include "CSettings.h"
#include "ProgramFolder.h"
#include "RemoveContextHelpButton.h"

#include <QFileDialog>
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
    const QString name =
        QFileDialog::getSaveFileName(this, tr("Файл журнала событий"), ProgramFolder::Path(), tr("Все файлы (*.*)"),
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    if (!name.isEmpty())
        editEventLogFileName->setText(name);
}
