/*
 * Shows the two command lines in edit fields and copies them back on acceptance; a dialog that is
 * closed otherwise leaves the lines as they were.
 */
#include "CDialog_Settings.h"

#include "ClientCommandLines.h"
#include "RemoveContextHelpButton.h"

CDialog_Settings::CDialog_Settings(ClientCommandLines* lines, QWidget* parent)
    : QDialog(parent)
    , m_lines(lines)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    m_Edit_TelnetClientCmdLine->setText(m_lines->telnetCmdLine);
    m_Edit_SSHClientCmdLine->setText(m_lines->sshCmdLine);
    connect(m_Button_OK, SIGNAL(clicked()), this, SLOT(accept()));
}

void CDialog_Settings::accept()
{
    // Trimming turns a line of blanks into an empty one, which is replaced by the default when
    // next loaded.
    m_lines->telnetCmdLine = m_Edit_TelnetClientCmdLine->text().trimmed();
    m_lines->sshCmdLine = m_Edit_SSHClientCmdLine->text().trimmed();
    QDialog::accept();
}
