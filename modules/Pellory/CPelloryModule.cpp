/*
 * Owns the command lines and hands their address to the three actions it creates, so a change made
 * by one is seen by the others.
 */
#include "CPelloryModule.h"

#include "CAction_CallSSHApp.h"
#include "CAction_CallTelnetApp.h"
#include "CAction_EditSettings.h"
#include "PelloryBuildConfig.h"

namespace {

const QStringList DevicePlaces = {QStringLiteral("apparatMenu"), QStringLiteral("apparatToolbar"),
                                  QStringLiteral("apparatContextMenu")};

} // namespace

CPelloryModule::CPelloryModule(IKernel* kernel)
    : m_kernel(kernel)
    , m_lines(QStringLiteral(PELLORY_TELNET_CMDLINE), QStringLiteral(PELLORY_SSH_CMDLINE))
{
}

CPelloryModule::~CPelloryModule()
{
    // Edits live in memory until this point; the settings dialog itself does not write them to the
    // store.
    m_lines.Save();
}

void CPelloryModule::Shutdown() {}

void CPelloryModule::GetActions(QList<ActionDesc>* actions)
{
    // The actions keep a pointer to m_lines, so they must not be triggered once the module is
    // deleted.
    actions->append({new CAction_EditSettings(m_kernel, &m_lines), {QStringLiteral("settingsMenu")}, 20});
    actions->append({new CAction_CallTelnetApp(m_kernel, &m_lines), DevicePlaces, 201});
    actions->append({new CAction_CallSSHApp(m_kernel, &m_lines), DevicePlaces, 205});
}

void CPelloryModule::CreatePages(UiParams*) {}
