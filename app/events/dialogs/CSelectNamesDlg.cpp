/*
 * Fills a list with event type names and hands back the selected ones after OK. The constructor
 * leaves the list empty when there is no kernel or no event types.
 */
#include "CSelectNamesDlg.h"

#include "IEventTypes.h"
#include "IKernel.h"
#include "RemoveContextHelpButton.h"

CSelectNamesDlg::CSelectNamesDlg(IKernel* kernel, const QString& excludedName, QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    const IEventTypes* types = kernel ? kernel->GetEventTypes() : nullptr;
    if (!types)
        return;
    for (const QString& name : types->GetEventTypeNames()) {
        if (name != excludedName)
            m_List_Names->addItem(name);
    }
}

void CSelectNamesDlg::accept()
{
    // The list keeps its selection after a cancel as well, so GetSelectedNames needs this flag to
    // tell the two apart.
    m_accepted = true;
    QDialog::accept();
}

QStringList CSelectNamesDlg::GetSelectedNames() const
{
    QStringList names;
    if (!m_accepted)
        return names;
    for (const QListWidgetItem* item : m_List_Names->selectedItems())
        names.append(item->text());
    return names;
}
