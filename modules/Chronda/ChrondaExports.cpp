// The entry points the host resolves by name.
#include "CModule.h"
#include "EventTypeProperties.h"
#include "FormatEventDescription.h"
#include "ModuleExports.h"
#include "ModuleParams.h"
#include "PendingLogEvent.h"

QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    if (!params || !params->kernel)
        return nullptr;
    auto* module = new CModule(params->kernel);
    CModule::SetInstance(module);
    return module;
}

QUAXEL_EXPORT void LogEvent(const EventTypeProperties* type, QList<QVariant> parameters, quint64 apparatUID,
                            QHostAddress source)
{
    CModule* module = CModule::Instance();
    if (!type || !module || !module->HasModel())
        return;
    // The description is made here, on the raiser's thread, so that a flood of events costs
    // the GUI thread as little as it can; the parameters then stay on this thread.
    module->PostLogEvent(new PendingLogEvent{
        type->identifier, type->priority, type->loggingPolicy, type->userRules, type->identifiersToConfirm,
        FormatEventDescription(type->messageTemplate, parameters), apparatUID, std::move(source)});
}

QUAXEL_EXPORT void ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly)
{
    if (CModule* module = CModule::Instance())
        module->ConfirmAllApparatEvents(apparatUID, pollEventsOnly);
}
