/*
 * Runs its menu entry when triggered; after SetEntry(nullptr) a trigger does nothing.
 */
#include "CMenuAction.h"

#include "Popup.h"

CMenuAction::CMenuAction(const QString& text, QObject* parent, Popup* entry)
    : QAction(text, parent)
    , m_entry(entry)
{
    connect(this, SIGNAL(triggered()), this, SLOT(ExecAction()));
}

void CMenuAction::ExecAction()
{
    if (m_entry)
        m_entry->Execute();
}
