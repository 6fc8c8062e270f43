// A test module whose exports are chosen by compile definitions:
//   TEST_MODULE_NAME  its name in the journal
//   TEST_CREATE       0 no CreateModuleObject, 1 a module object, 2 CreateModuleObject returns null
//   TEST_ACTIONS      1: actions from the main window's property "testModuleActions" and a bottom page
//   TEST_LOG_EVENT, TEST_CONFIRM  1: exports LogEvent / ConfirmAllApparatEvents
// Every call is appended to the kernel's property "journal" as "<name>:<call>".
// An action entry is "objectName|place,place|order", with "|noflag" for an action whose
// OnExecute forgets to set its flag, "|plain" for a QAction that is no CBaseAction and
// "|null" for an entry without an action.
#include "CBaseAction.h"
#include "EventTypeProperties.h"
#include "IKernel.h"
#include "IModule.h"
#include "ModuleParams.h"
#include "QuaxelExport.h"
#include "UiParams.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QWidget>

namespace {

IKernel* g_kernel = nullptr;

void Journal(const QString& entry)
{
    if (!g_kernel)
        return;
    QStringList journal = g_kernel->property("journal").toStringList();
    journal.append(QStringLiteral(TEST_MODULE_NAME ":") + entry);
    g_kernel->setProperty("journal", journal);
}

class TestAction : public CBaseAction
{
    Q_OBJECT
public:
    TestAction(IKernel* kernel, const QString& name, bool setsFlag)
        : CBaseAction(kernel)
        , m_setsFlag(setsFlag)
    {
        setObjectName(name);
        setText(name);
        connect(this, &QAction::triggered, this, &TestAction::OnExecute);
    }

    void OnContextChanged() override { setProperty("contextChanged", property("contextChanged").toInt() + 1); }
    bool IsEnabledForRole(int userRole) override { return userRole >= 2; }

public slots:
    void OnExecute()
    {
        if (m_setsFlag)
            SetContextChangedState();
        setProperty("executed", property("executed").toInt() + 1);
    }

private:
    bool m_setsFlag;
};

class TestModule : public QObject, public IModule
{
public:
    ~TestModule() override { Journal(QStringLiteral("deleted")); }

    void Shutdown() override { Journal(QStringLiteral("Shutdown")); }

    void GetActions(QList<ActionDesc>* actions) override
    {
        Journal(QStringLiteral("GetActions %1").arg(actions->size()));
#if TEST_ACTIONS
        QWidget* window = g_kernel->GetMainWindow();
        const QStringList entries = window->property("testModuleActions").toStringList();
        for (const QString& entry : entries) {
            const QStringList fields = entry.split(QLatin1Char('|'));
            ActionDesc desc;
            const QString kind = fields.value(3);
            if (kind == QLatin1String("plain")) {
                desc.action = new QAction(fields.value(0), window);
                desc.action->setObjectName(fields.value(0));
            } else if (kind != QLatin1String("null")) {
                desc.action = new TestAction(g_kernel, fields.value(0), kind != QLatin1String("noflag"));
            }
            desc.places = fields.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            desc.order = fields.value(2).toInt();
            actions->append(desc);
        }
#endif
    }

    void CreatePages(UiParams* tabs) override
    {
        Journal(QStringLiteral("CreatePages"));
#if TEST_ACTIONS
        tabs->bottom->addTab(new QWidget, QStringLiteral(TEST_MODULE_NAME));
#else
        Q_UNUSED(tabs)
#endif
    }
};

} // namespace

#if TEST_CREATE
QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params)
{
    g_kernel = params->kernel;
    Journal(QStringLiteral("created ") + params->libraryPath);
#if TEST_CREATE == 2
    return nullptr;
#else
    return new TestModule;
#endif
}
#endif

#if TEST_LOG_EVENT
QUAXEL_EXPORT void LogEvent(const EventTypeProperties* type, QList<QVariant> parameters, quint64 apparatUID,
                            QHostAddress source)
{
    Journal(QStringLiteral("LogEvent %1 %2 %3 %4")
                .arg(type->identifier, parameters.value(0).toString())
                .arg(apparatUID)
                .arg(source.toString()));
}
#endif

#if TEST_CONFIRM
QUAXEL_EXPORT void ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly)
{
    Journal(QStringLiteral("Confirm %1 %2").arg(apparatUID).arg(pollEventsOnly));
}
#endif

#include "TestModule.moc"
