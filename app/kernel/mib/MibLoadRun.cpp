#include "MibLoadRun.h"

#include "SmiWrapper.h"

#include <QFile>
#include <QString>

#include <cstdlib>
#include <vector>

namespace {

// Errors that leave part of a module out (libsmi's levels 0 and 1); milder ones are
// common in MIBs in use and change nothing of what is loaded.
constexpr int SevereLevel = 1;
// The errors libsmi reports at all: what a failed file gets as its reason.
constexpr int ReportedLevel = 2;

struct Report
{
    QByteArray path;
    int line = 0;
    int severity = 0;
    QString message;
};

// The reports of the file being loaded; libsmi's handler carries no context of its own.
std::vector<Report>& Reports()
{
    static std::vector<Report> reports;
    return reports;
}

void CollectReport(char* path, int line, int severity, char* message, char*)
{
    // A flood of reports from a damaged file would only cost memory.
    if (Reports().size() < 64)
        Reports().push_back(
            {QByteArray(path ? path : ""), line, severity, QString::fromLatin1(message ? message : "")});
    // libsmi formats each message into a buffer of its own and leaves it to the handler.
    std::free(message);
}

QString ReportText(const Report& report)
{
    return report.line > 0 ? MibLoadRun::tr("строка %1: %2").arg(report.line).arg(report.message) : report.message;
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

SmiNode* MibLoadRun::TreeTop()
{
    SmiSubid root[] = {1, 3, 6, 1};
    return smiGetNodeByOID(4, root);
}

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

MibFileStatus MibLoadRun::LoadFile(const MibLoadPlan::Entry& entry)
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
        status.state = MibFileStatus::AlreadyLoaded;
        status.module = QString::fromLatin1(loaded->name);
        status.detail = tr("модуль %1 уже загружен из файла %2")
                            .arg(status.module, QFile::decodeName(loaded->path ? loaded->path : ""));
        return status;
    }

    Reports().clear();
    const char* module = smiLoadModule(entry.path.constData());
    const Report* first = nullptr;
    const Report* firstSevere = nullptr;
    for (const Report& report : Reports()) {
        if (report.path != entry.path)
            continue;
        if (!first)
            first = &report;
        if (!firstSevere && report.severity <= SevereLevel)
            firstSevere = &report;
    }
    if (!module) {
        status.state = MibFileStatus::Failed;
        status.detail = first ? ReportText(*first) : tr("libsmi не создал из него модуль");
    } else {
        status.module = QString::fromLatin1(module);
        status.state = firstSevere ? MibFileStatus::LoadedWithErrors : MibFileStatus::Loaded;
        if (firstSevere)
            status.detail = ReportText(*firstSevere);
    }
    Reports().clear();
    return status;
}

void MibLoadRun::Walk(SmiNode* top, const std::function<void(SmiNode*, int)>& visit)
{
    if (!top)
        return;
    // Depth first without recursion: each level keeps the node whose siblings come next.
    std::vector<SmiNode*> levels{smiGetFirstChildNode(top)};
    while (!levels.empty()) {
        SmiNode* node = levels.back();
        if (!node) {
            levels.pop_back();
            if (!levels.empty())
                levels.back() = smiGetNextChildNode(levels.back());
            continue;
        }
        visit(node, static_cast<int>(levels.size()));
        levels.push_back(smiGetFirstChildNode(node));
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
