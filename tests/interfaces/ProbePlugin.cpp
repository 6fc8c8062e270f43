// A minimal plug-in: proves the module build function and reports how it sees the
// records that cross library boundaries.
#include "IModule.h"
#include "ModuleParams.h"
#include "QuaxelExport.h"
#include "RecordLayout.h"

namespace {

class ProbeModule : public IModule
{
public:
    explicit ProbeModule(const ModuleParams* params)
        : m_libraryPath(params->libraryPath)
    {
    }
    void Shutdown() override {}
    void GetActions(QList<ActionDesc>*) override {}
    void CreatePages(UiParams*) override {}

    QString m_libraryPath;
};

} // namespace

QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    return new ProbeModule(params);
}

QUAXEL_EXPORT void ProbeRecordLayout(const char* name, RecordLayout* layout)
{
    FillRecordLayout(name, layout);
}
