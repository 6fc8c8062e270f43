/*
 * Drives the main window at startup, login and shutdown by looking up its actions by object name
 * and triggering them. Without a kernel, a window or the named action, nothing is triggered.
 */
#include "CConfigActions.h"

#include "IKernel.h"
#include "ISettings.h"

#include <QAction>
#include <QWidget>

void CConfigActions::SetKernel(IKernel* kernel)
{
    m_kernel = kernel;
}

void CConfigActions::Trigger(const QString& objectName, const QString& text)
{
    if (!m_kernel)
        return;
    QWidget* window = m_kernel->GetMainWindow();
    QAction* action = window ? window->findChild<QAction*>(objectName) : nullptr;
    if (!action)
        return;
    // The action's text serves as the argument: the file name is put there before the trigger and
    // stays there afterwards.
    if (!text.isEmpty())
        action->setText(text);
    action->trigger();
}

void CConfigActions::OnStartup()
{
    if (!m_kernel)
        return;
    // Triggered whether or not a last file is loaded afterwards, and before that load.
    Trigger(QStringLiteral("Action_NewConfig"), QString());
    ISettings* settings = m_kernel->GetSettings();
    const QString file = settings->GetLastConfigFileName();
    if (!file.isEmpty() && settings->GetLastConfigAutoLoad())
        Trigger(QStringLiteral("Action_LoadConfig_Silent"), file);
}

void CConfigActions::OnLogin()
{
    Trigger(QStringLiteral("Action_LoggedIn"), QString());
}

void CConfigActions::OnShutdown()
{
    if (!m_kernel)
        return;
    ISettings* settings = m_kernel->GetSettings();
    if (!settings->GetLastConfigAutoSave() || !m_kernel->IsModified())
        return;
    const QString file = settings->GetLastConfigFileName();
    // With no remembered file name there is nothing to hand to the silent action, so the GUI one
    // is triggered.
    if (file.isEmpty())
        Trigger(QStringLiteral("Action_SaveConfig_GUI"), QString());
    else
        Trigger(QStringLiteral("Action_SaveConfig_Silent"), file);
}
