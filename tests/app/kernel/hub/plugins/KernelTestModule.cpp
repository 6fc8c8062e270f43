// A module for the kernel's tests.
// - Its LogEvent export counts the events handed to it; an event with the parameter "block"
//   holds the caller (and so the kernel's event lock) until TestRelease is called.
// - With QUAXEL_TEST_JOURNAL set, it also provides the outside configuration actions and
//   appends to that file what happens to them and to the module, one line each.
#include "EventTypeProperties.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "IModule.h"
#include "ItemParams.h"
#include "ModuleParams.h"
#include "QuaxelExport.h"

#include <QAction>
#include <QFile>
#include <QSemaphore>
#include <QWidget>

#include <atomic>

namespace {

std::atomic<int> g_logged = 0;
std::atomic<int> g_blocked = 0;
QSemaphore g_release;

void Journal(const QString& line)
{
    const QString path = qEnvironmentVariable("QUAXEL_TEST_JOURNAL");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8() + '\n');
}

class KernelTestModule : public QObject, public IModule
{
public:
    explicit KernelTestModule(IKernel* kernel)
        : m_kernel(kernel)
    {
        if (qEnvironmentVariableIsEmpty("QUAXEL_TEST_JOURNAL"))
            return;
        QWidget* window = kernel->GetMainWindow();
        for (const char* name : {"Action_NewConfig", "Action_LoadConfig_Silent", "Action_SaveConfig_Silent",
                                 "Action_SaveConfig_GUI", "Action_LoggedIn"}) {
            auto* action = new QAction(window);
            action->setObjectName(QLatin1String(name));
            connect(action, &QAction::triggered, this, [this, action] { OnConfigAction(action); });
        }
    }
    ~KernelTestModule() override { Journal(QStringLiteral("module deleted")); }

    void Shutdown() override { Journal(QStringLiteral("module shutdown")); }
    void GetActions(QList<ActionDesc>*) override {}
    void CreatePages(UiParams*) override {}

private:
    void OnConfigAction(QAction* action)
    {
        const bool closing = m_kernel->IsClosing();
        Journal(QStringLiteral("%1 text=%2 closing=%3 eventTypes=%4 snapshot=%5")
                    .arg(action->objectName(), action->text())
                    .arg(closing)
                    .arg(m_kernel->GetEventTypes() ? QStringLiteral("set") : QStringLiteral("null"))
                    .arg(m_kernel->GetEventTypesSnapshot().size()));
        // A new configuration that has something in it, so that closing saves it.
        if (action->objectName() == QLatin1String("Action_NewConfig")) {
            IItemsContainer* items = m_kernel->GetItemsContainer();
            ItemParams params;
            items->InitItemParams(&params, 1);
            items->AddItem(&params);
        }
    }

    IKernel* m_kernel;
};

} // namespace

QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    return new KernelTestModule(params->kernel);
}

QUAXEL_EXPORT void LogEvent(const EventTypeProperties*, QList<QVariant> parameters, quint64, QHostAddress)
{
    if (parameters.contains(QVariant(QStringLiteral("block")))) {
        ++g_blocked;
        g_release.acquire();
    }
    ++g_logged;
}

QUAXEL_EXPORT int TestLoggedCount()
{
    return g_logged.load();
}

QUAXEL_EXPORT int TestBlockedCount()
{
    return g_blocked.load();
}

QUAXEL_EXPORT void TestRelease()
{
    g_release.release();
}
