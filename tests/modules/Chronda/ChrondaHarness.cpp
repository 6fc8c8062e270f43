/*
 * Loads the staged events log plug-in, resolves its entry points and runs one module object over
 * fake services, so that tests reach the log the way a host does. Events go in through the
 * exported functions; results are read back from the tables that the module puts into the tabs and
 * from the counter updates that the fake items container records. The methods that read a page
 * need the harness built with pages and the module still alive.
 */
#include "ChrondaHarness.h"

#include "IModule.h"
#include "ModuleParams.h"
#include "TestPaths.h"
#include "UiParams.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QTableView>
#include <QTest>

#include <algorithm>

// Each failure here ends the program through qFatal, so no test runs with a missing entry point or
// module.
ChrondaHarness::ChrondaHarness(bool createPages)
    : m_library(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/Chronda.so"))
{
    if (!m_library.load())
        qFatal("cannot load the events log plug-in: %s", qPrintable(m_library.errorString()));
    createModule = reinterpret_cast<CreateModuleObjectFn>(m_library.resolve("CreateModuleObject"));
    logEvent = reinterpret_cast<LogEventFn>(m_library.resolve("LogEvent"));
    confirmAll = reinterpret_cast<ConfirmAllApparatEventsFn>(m_library.resolve("ConfirmAllApparatEvents"));
    if (!createModule || !logEvent || !confirmAll)
        qFatal("the events log plug-in lacks an entry point");

    // The services are hung on the kernel before the module object is created and sees it.
    kernel.settings = &settings;
    kernel.itemsContainer = &items;
    kernel.eventTypes = &eventTypes;
    kernel.userRole = 2;

    ModuleParams params;
    params.kernel = &kernel;
    params.libraryPath = m_library.fileName();
    module = createModule(&params);
    if (!module)
        qFatal("the events log plug-in made no module object");
    if (createPages) {
        UiParams ui;
        ui.bottom = &tabs;
        module->CreatePages(&ui);
    }
}

ChrondaHarness::~ChrondaHarness()
{
    // Runs while the tabs and the fakes still exist; as members they are destroyed only after this
    // body.
    DeleteModule();
}

void ChrondaHarness::DeleteModule()
{
    delete module;
    // Lets the destructor call this again after a test has deleted the module, since deleting null
    // does nothing.
    module = nullptr;
}

EventTypeProperties ChrondaHarness::Type(const QString& identifier, int priority, int loggingPolicy,
                                         EventLoggingRules userRules, QStringList identifiersToConfirm)
{
    EventTypeProperties type(QString(), identifier);
    type.priority = priority;
    type.loggingPolicy = loggingPolicy;
    type.userRules = userRules;
    type.identifiersToConfirm = identifiersToConfirm;
    type.messageTemplate = identifier;
    return type;
}

void ChrondaHarness::Log(const EventTypeProperties& type, quint64 uid, QList<QVariant> parameters, QHostAddress address)
{
    // Templates count from the list's index 0, so with {"", "eth0"} the text $1 becomes eth0.
    if (parameters.isEmpty())
        parameters.append(QString());
    logEvent(&type, parameters, uid, address);
}

QTableView* ChrondaHarness::View(int page) const
{
    QWidget* frame = tabs.widget(page);
    return frame ? frame->findChild<QTableView*>() : nullptr;
}

QAbstractItemModel* ChrondaHarness::LogModel() const
{
    // Goes past the history page's proxy, so row numbers are those of the log and not of a sorted
    // or filtered view. Page 1 must exist.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(View(1)->model());
    return proxy ? proxy->sourceModel() : nullptr;
}

QAction* ChrondaHarness::Action(int page, const QString& objectName) const
{
    // A page's actions hang on its table view. Null is returned when none has the name, but the
    // page itself must exist.
    const QList<QAction*> actions = View(page)->actions();
    for (QAction* action : actions) {
        if (action->objectName() == objectName)
            return action;
    }
    return nullptr;
}

QString ChrondaHarness::ConfirmedFlags() const
{
    QAbstractItemModel* model = LogModel();
    QString flags;
    // Compares with the Russian text, so under another translation each row would read as N.
    for (int row = 0; row < model->rowCount(); ++row)
        flags += model->index(row, 0).data().toString() == QStringLiteral("Да") ? QLatin1Char('Y') : QLatin1Char('N');
    return flags;
}

QStringList ChrondaHarness::CountCalls()
{
    QStringList calls;
    const auto updates = items.CountUpdates();
    for (const auto& update : updates)
        calls.append(QStringLiteral("%1%2:%3")
                         .arg(update.active ? QLatin1Char('+') : QLatin1Char('-'))
                         .arg(update.uid)
                         .arg(update.priority));
    // Makes the result independent of the order of the calls. Raised counters come first, because
    // '+' sorts before '-'; repeated calls stay in the list.
    std::sort(calls.begin(), calls.end());
    return calls;
}
