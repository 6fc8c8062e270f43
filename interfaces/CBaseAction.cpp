/*
 * Holds a flag that stays set until it is cleared explicitly; the change notice does nothing
 * unless a subclass overrides it.
 */
#include "CBaseAction.h"

#include "IKernel.h"

#include <QWidget>

CBaseAction::CBaseAction(IKernel* kernel)
    : QAction(kernel ? kernel->GetMainWindow() : nullptr)
{
}

void CBaseAction::SetContextChangedState()
{
    m_contextChanged = true;
}

bool CBaseAction::IsContextChanged() const
{
    return m_contextChanged;
}

void CBaseAction::ClearContextChangedState()
{
    m_contextChanged = false;
}

void CBaseAction::OnContextChanged() {}
