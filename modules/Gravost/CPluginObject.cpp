/*
 * Connects the module to the program: GetActions hands over one action with the menus and toolbar
 * it is meant for, and triggering it runs the catalogue dialog. Shutdown and CreatePages have
 * nothing to do here.
 */
#include "CPluginObject.h"

#include "CAddGravostAction.h"
#include "CGravostDialog.h"
#include "IKernel.h"

#include <new>

CPluginObject::CPluginObject(IKernel* kernel)
    : m_kernel(kernel)
{
}

void CPluginObject::Shutdown() {}

void CPluginObject::GetActions(QList<ActionDesc>* actions)
{
    auto* action = new (std::nothrow) CAddGravostAction(m_kernel);
    if (!action)
        return;
    // The action connected its own OnExecute in its constructor, so that slot runs before this one
    // opens the dialog.
    connect(action, SIGNAL(triggered()), this, SLOT(OnAddGravostAction()));
    actions->append({action,
                     {QStringLiteral("apparatMenu"), QStringLiteral("sceneContextMenu"),
                      QStringLiteral("itemTreeContextMenu"), QStringLiteral("apparatToolbar")},
                     15});
}

void CPluginObject::CreatePages(UiParams*) {}

void CPluginObject::OnAddGravostAction()
{
    CGravostDialog dialog(m_kernel, m_kernel->GetMainWindow());
    // Blocks until the dialog is closed, so the dialog can live on the stack.
    dialog.exec();
}
