#include "CModule.h"

#include "ActionDesc.h"
#include "CAction_DownloadUpdates.h"

#include <new>

CModule::CModule(IKernel* kernel, const QByteArray& publicKey)
    : m_kernel(kernel)
    , m_publicKey(publicKey)
{
}

void CModule::Shutdown()
{
}

void CModule::GetActions(QList<ActionDesc>* actions)
{
    if (auto* action = new (std::nothrow) CAction_DownloadUpdates(m_kernel, m_publicKey))
        actions->append({action, {QStringLiteral("helpMenu")}, -5});
}

void CModule::CreatePages(UiParams*)
{
}
