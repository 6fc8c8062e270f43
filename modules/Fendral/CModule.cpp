/*
 * Offers the update action and holds the stopped update script, which runs only once Shutdown
 * resumes it.
 */
#include "CModule.h"

#include "ActionDesc.h"
#include "CAction_DownloadUpdates.h"
#include "SuspendedProcess.h"

#include <new>

CModule::CModule(IKernel* kernel, const QByteArray& publicKey)
    : m_kernel(kernel)
    , m_publicKey(publicKey)
{
}

// Defined here because unique_ptr needs the complete SuspendedProcess to delete it.
CModule::~CModule() = default;

void CModule::Shutdown()
{
    if (m_script) {
        // Resumed before the object that controls it is destroyed.
        m_script->Resume();
        m_script.reset();
    }
}

void CModule::GetActions(QList<ActionDesc>* actions)
{
    if (auto* action = new (std::nothrow) CAction_DownloadUpdates(m_kernel, m_publicKey, &m_script))
        actions->append({action, {QStringLiteral("helpMenu")}, -5});
}

void CModule::CreatePages(UiParams*) {}
