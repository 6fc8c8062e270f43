/*
 * Offers language names and keeps the pick for the caller to fetch after exec; nothing is saved
 * here.
 */
#include "CDialog_LangSelection.h"

#include "RemoveContextHelpButton.h"

#include <QMessageBox>

CDialog_LangSelection::CDialog_LangSelection(const QStringList& names, const QString& currentName, QWidget* parent)
    : QDialog(parent)
    , m_currentName(currentName)
{
    m_ui.setupUi(this);
    RemoveContextHelpButton(this);
    m_ui.m_Combo_LanguageNames->addItems(names);
    const int current = names.indexOf(currentName);
    if (current >= 0)
        m_ui.m_Combo_LanguageNames->setCurrentIndex(current);
    m_ui.m_Button_OK->setDefault(true);
}

QString CDialog_LangSelection::SelectedName() const
{
    // The combo holds a text even after a cancel, so the flag is what tells a choice from none.
    return m_accepted ? m_ui.m_Combo_LanguageNames->currentText() : QString();
}

void CDialog_LangSelection::accept()
{
    if (m_ui.m_Combo_LanguageNames->currentText() != m_currentName) {
        QMessageBox::information(this, tr("Выбор языка"),
                                 tr("Язык интерфейса будет изменен при следующем запуске программы."));
    }
    // Set before the base call closes the dialog.
    m_accepted = true;
    QDialog::accept();
}
