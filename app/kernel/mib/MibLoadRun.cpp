#include "MibLoadRun.h"

#include "MibSearchPath.h"
#include "SmiWrapper.h"

#include <QFile>
#include <QHash>
#include <QString>

#include <cstdlib>
#include <vector>

namespace {

struct Report
{
    QByteArray path;
    int line = 0;
    QString message;
};

// The reports of the file being loaded; libsmi's handler carries no context of its own.
std::vector<Report>& Reports()
{
    static std::vector<Report> reports;
    return reports;
}

// libsmi formats each message with vasprintf into a buffer that it never touches again
// (printError in its error.c): the handler owns it and frees it.
void CollectReport(char* path, int line, int, char* message, char*)
{
    // A flood of reports from a damaged file would only cost memory.
    if (Reports().size() < 64)
        Reports().push_back({QByteArray(path ? path : ""), line, QString::fromLatin1(message ? message : "")});
    std::free(message);
}

QString ReportText(const Report& report)
{
    return report.line > 0 ? MibLoadRun::tr("строка %1: %2").arg(report.line).arg(report.message) : report.message;
}

// The ASN.1 choices of the SMI's base modules: libsmi knows them without defining them,
// and the base modules themselves import them from each other.
bool IsSmiSyntax(const char* name)
{
    static const QByteArrayList names = {"ObjectSyntax", "SimpleSyntax", "ApplicationSyntax", "ObjectName",
                                         "NotificationName"};
    return names.contains(QByteArray(name));
}

SmiModule* LoadedModule(const QString& name)
{
    const QByteArray wanted = name.toLatin1();
    for (SmiModule* module = smiGetFirstModule(); module; module = smiGetNextModule(module)) {
        if (module->name && wanted == module->name)
            return module;
    }
    return nullptr;
}

} // namespace

bool MibLoadRun::Start(const QByteArray& libsmiPath)
{
    if (smiInit(nullptr) != 0) {
        smiExit();
        return false;
    }
    smiSetFlags(SMI_FLAG_NODESCR | SMI_FLAG_ERRORS);
    smiSetErrorLevel(ReportedLevel);
    smiSetErrorHandler(CollectReport);
    smiSetPath(libsmiPath.constData());
    return true;
}

void MibLoadRun::Stop()
{
    smiExit();
    Reports().clear();
}

MibFileStatus MibLoadRun::LoadFile(const MibLoadPlan::Entry& entry, const MibSearchPath* search)
{
    MibFileStatus status;
    status.file = QFile::decodeName(entry.path);
    // A module an earlier file defined or imported is not loaded again.
    SmiModule* loaded = nullptr;
    for (const QString& module : entry.modules) {
        loaded = LoadedModule(module);
        if (!loaded)
            break;
    }
    if (loaded) {
        const QByteArray path(loaded->path ? loaded->path : "");
        status.state = MibFileStatus::AlreadyLoaded;
        status.module = QString::fromLatin1(loaded->name);
        status.detail = tr("модуль %1 уже загружен из файла %2")
                            .arg(status.module, QFile::decodeName(search ? search->FileOf(path) : path));
        return status;
    }

    Reports().clear();
    const char* module = smiLoadModule(entry.path.constData());
    // Reports of the modules read nested in this load carry their own paths.
    const Report* first = nullptr;
    for (const Report& report : Reports()) {
        if (report.path == entry.path) {
            first = &report;
            break;
        }
    }
    if (!module) {
        status.state = MibFileStatus::Failed;
        status.detail = first ? ReportText(*first) : tr("libsmi не создал из него модуль");
    } else {
        status.module = QString::fromLatin1(module);
        status.state = first ? MibFileStatus::LoadedWithErrors : MibFileStatus::Loaded;
        if (first)
            status.detail = ReportText(*first);
    }
    Reports().clear();
    return status;
}

void MibLoadRun::CheckImports(MibFileStatus* status)
{
    if (status->state != MibFileStatus::Loaded)
        return;
    SmiModule* module = LoadedModule(status->module);
    // A file imports from a few modules: each is looked for among the loaded ones once.
    QHash<QByteArray, SmiModule*> modules;
    for (SmiImport* import = module ? smiGetFirstImport(module) : nullptr; import; import = smiGetNextImport(import)) {
        // libsmi names the module an import was looked for in only once it has loaded it.
        const QByteArray name(import->module ? import->module : "");
        if (!name.isEmpty() && !modules.contains(name))
            modules.insert(name, LoadedModule(QString::fromLatin1(name)));
        SmiModule* from = modules.value(name);
        if (!from || IsSmiSyntax(import->name) || smiGetNode(from, import->name) || smiGetType(from, import->name)
            || smiGetMacro(from, import->name))
            continue;
        status->state = MibFileStatus::LoadedWithErrors;
        status->detail = tr("%1 нельзя импортировать из модуля %2: в нём нет такого имени")
                             .arg(QString::fromLatin1(import->name), QString::fromLatin1(import->module));
        return;
    }
}

void MibLoadRun::Touch(SmiNode* node)
{
    smiGetNodeModule(node);
    for (SmiType* type = smiGetNodeType(node); type; type = smiGetParentType(type)) {
        for (SmiNamedNumber* number = smiGetFirstNamedNumber(type); number; number = smiGetNextNamedNumber(number)) {
        }
        for (SmiRange* range = smiGetFirstRange(type); range; range = smiGetNextRange(range)) {
        }
    }
    if (node->decl == SMI_DECL_NOTIFICATIONGROUP) {
        for (SmiElement* element = smiGetFirstElement(node); element; element = smiGetNextElement(element))
            smiGetElementNode(element);
    }
}
