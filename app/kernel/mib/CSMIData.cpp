/*
 * Answers questions about the loaded MIB modules: names, OIDs, types, ranges, enumerations, tree
 * links, and values on their way to and from SNMP bindings. LoadModules() swaps in a whole new set
 * through MibLoader, and lookups then search its index, where FindIndexNode() takes numeric OIDs
 * and names alike. m_lock guards the index, the module map and libsmi's data; private helpers that
 * return libsmi pointers expect it to be held. While m_loaded is false, name lookups can answer
 * from m_previousNames, a snapshot with its own lock. Where both locks are needed, m_lock is taken
 * first.
 */
#include "CSMIData.h"

#include "CSMIPathDialog.h"
#include "IKernel.h"
#include "MibLoadPlan.h"
#include "MibLoadRun.h"
#include "MibLoader.h"
#include "MibLogging.h"
#include "MibSearchPath.h"
#include "MibSetFingerprint.h"
#include "SmiWrapper.h"
#include "SnmpOctets.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <vector>

Q_LOGGING_CATEGORY(lcMib, "quaxel.mib")

namespace {

// The check gives libsmi this long for one file before it leaves the file out; real
// files take well under a second.
constexpr int DefaultCheckStepLimitMs = 15000;

// The child process that checks a load: beside the program, or where the environment
// names it (tests run from the build tree).
QString CheckerProgram()
{
    const QString named = qEnvironmentVariable("QUAXEL_MIB_CHECKER");
    // A variable that is set but empty counts as not set.
    if (!named.isEmpty())
        return named;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quaxel-mibcheck");
}

// libsmi's own numeric parser stops at 128 sub-identifiers; an OID has at most that many.
constexpr int MaxSubids = 128;

// Dotted numeric OID text (a leading dot allowed) to sub-identifiers; none when the
// text is not one.
using Subids = QVarLengthArray<SmiSubid, 32>;

// Read in one pass: every label of the MIB tree goes through here.
std::optional<Subids> ParseNumericOid(QStringView text)
{
    if (text.startsWith(u'.'))
        text = text.mid(1);
    Subids subids;
    quint64 value = 0;
    qsizetype digits = 0;
    // The loop runs one step past the end and reads a dot there, so that the last number is stored
    // like the others: "1.3" stores 1 at its dot and 3 at the added one. A dot with no digit
    // before it fails, which refuses "", "1..3" and "1.3.".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text.at(i).unicode() : u'.';
        if (c >= u'0' && c <= u'9') {
            value = value * 10 + (c - u'0');
            // Tested after each digit, so the 64-bit value cannot wrap however long the run of
            // digits is: 4294967295 passes, 4294967296 does not.
            if (value > std::numeric_limits<SmiSubid>::max())
                return std::nullopt;
            ++digits;
        } else if (c == u'.' && digits > 0 && subids.size() < MaxSubids) {
            subids.append(static_cast<SmiSubid>(value));
            value = 0;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    return subids;
}

// ASCII only, unlike QChar::isLetter(), so a name that passes loses nothing in toLatin1().
bool IsLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// libsmi's name lookup splits at blanks and dots and fails on an empty result, so
// only well-formed MIB identifiers are handed to it.
bool IsIdentifier(const QString& text)
{
    // The empty test comes first because front() needs a character. "ifDescr" passes; "2ndIf" and
    // "if.1" do not.
    if (text.isEmpty() || !IsLetter(text.front()))
        return false;
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return IsLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_'; });
}

QString JoinSubids(const SmiSubid* subids, unsigned int count)
{
    return MibIndex::OidText(subids, count);
}

QString NodeOid(const SmiNode* node)
{
    return JoinSubids(node->oid, node->oidlen);
}

// A null name from libsmi becomes empty text. The qualified form puts the module in front, as in
// "IF-MIB::ifDescr".
QString NodeName(SmiNode* node, bool qualified)
{
    const QString name = QString::fromLatin1(node->name ? node->name : "");
    if (!qualified)
        return name;
    SmiModule* module = smiGetNodeModule(node);
    return QString::fromLatin1(module && module->name ? module->name : "") + QStringLiteral("::") + name;
}

// An unlisted kind gives "Unknown", whereas AccessText() gives an empty text for an unlisted
// access.
QString KindText(SmiNodekind kind)
{
    switch (kind) {
    case SMI_NODEKIND_NODE:
        return QStringLiteral("Node");
    case SMI_NODEKIND_SCALAR:
        return QStringLiteral("Scalar");
    case SMI_NODEKIND_TABLE:
        return QStringLiteral("Table");
    case SMI_NODEKIND_ROW:
        return QStringLiteral("Row");
    case SMI_NODEKIND_COLUMN:
        return QStringLiteral("Column");
    case SMI_NODEKIND_NOTIFICATION:
        return QStringLiteral("Notification");
    case SMI_NODEKIND_GROUP:
        return QStringLiteral("Group");
    case SMI_NODEKIND_COMPLIANCE:
        return QStringLiteral("Compliance");
    case SMI_NODEKIND_CAPABILITIES:
        return QStringLiteral("Capabilities");
    case SMI_NODEKIND_ANY:
        return QStringLiteral("Any");
    default:
        return QStringLiteral("Unknown");
    }
}

QString AccessText(SmiAccess access)
{
    switch (access) {
    case SMI_ACCESS_NOT_IMPLEMENTED:
        return QStringLiteral("Not implemented");
    case SMI_ACCESS_NOT_ACCESSIBLE:
        return QStringLiteral("Not accessible");
    case SMI_ACCESS_NOTIFY:
        return QStringLiteral("Notify");
    case SMI_ACCESS_READ_ONLY:
        return QStringLiteral("Read only");
    case SMI_ACCESS_READ_WRITE:
        return QStringLiteral("Read/write");
    case SMI_ACCESS_INSTALL:
        return QStringLiteral("Install");
    case SMI_ACCESS_INSTALL_NOTIFY:
        return QStringLiteral("Install notify");
    case SMI_ACCESS_REPORT_ONLY:
        return QStringLiteral("Report only");
    default:
        return QString();
    }
}

// A range bound or named number as a signed and as an unsigned 64-bit number.
qint64 SignedOf(const SmiValue& value)
{
    // The union member read must match the base type: an unsigned 4294967295 read as integer32
    // would come out as -1. Unsigned 64-bit numbers above the signed maximum turn negative here,
    // so ValidateValue() compares unsigned types through UnsignedOf().
    switch (value.basetype) {
    case SMI_BASETYPE_UNSIGNED32:
        return static_cast<qint64>(value.value.unsigned32);
    case SMI_BASETYPE_INTEGER64:
        return value.value.integer64;
    case SMI_BASETYPE_UNSIGNED64:
        return static_cast<qint64>(value.value.unsigned64);
    default:
        return value.value.integer32;
    }
}

quint64 UnsignedOf(const SmiValue& value)
{
    switch (value.basetype) {
    case SMI_BASETYPE_UNSIGNED32:
        return value.value.unsigned32;
    case SMI_BASETYPE_INTEGER64:
        return static_cast<quint64>(value.value.integer64);
    case SMI_BASETYPE_UNSIGNED64:
        return value.value.unsigned64;
    default:
        // A negative number becomes a very large one: -1 gives 18446744073709551615.
        return static_cast<quint64>(static_cast<qint64>(value.value.integer32));
    }
}

// The SMI application type a type derives from ("TimeTicks", "Counter32", "IpAddress",
// ...), found by walking up the type's ancestry; empty when there is none.
QString ApplicationTypeOf(SmiType* type)
{
    static const QStringList applicationTypes = {
        QStringLiteral("IpAddress"),  QStringLiteral("NetworkAddress"), QStringLiteral("Counter32"),
        QStringLiteral("Counter"),    QStringLiteral("Gauge32"),        QStringLiteral("Gauge"),
        QStringLiteral("Unsigned32"), QStringLiteral("TimeTicks"),      QStringLiteral("Opaque")};
    // The walk starts at the type itself, so TimeTicks and a convention built on it, such as
    // TimeStamp, both give "TimeTicks". The base type cannot tell this, since TimeTicks, Counter32
    // and Gauge32 share the unsigned 32-bit one.
    for (SmiType* t = type; t; t = smiGetParentType(t)) {
        if (t->name && applicationTypes.contains(QString::fromLatin1(t->name)))
            return QString::fromLatin1(t->name);
    }
    return QString();
}

bool IsIpAddressType(SmiType* type)
{
    const QString application = ApplicationTypeOf(type);
    return application == QLatin1String("IpAddress") || application == QLatin1String("NetworkAddress");
}

std::optional<QByteArray> IpAddressBytes(const QString& text)
{
    static const QRegularExpression dottedQuad(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    const QString trimmed = text.trimmed();
    if (!dottedQuad.match(trimmed).hasMatch())
        return std::nullopt;
    QByteArray bytes;
    for (const QString& part : trimmed.split(u'.')) {
        const int value = part.toInt();
        if (value > 255)
            return std::nullopt;
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

// libsmi's own root nodes (ccitt, iso, joint-iso-ccitt) belong to no module: they
// are not part of any loaded MIB.
SmiNode* NodeOfModule(SmiNode* node)
{
    if (!node)
        return nullptr;
    SmiModule* module = smiGetNodeModule(node);
    return module && module->name && module->name[0] ? node : nullptr;
}

} // namespace

// The first load runs with no user folders or files and before SetKernel(), so it has no parent
// window. The check limit is initialised ahead of it because the load uses it.
CSMIData::CSMIData()
    : m_checkStepLimit(DefaultCheckStepLimitMs)
{
    MibSearchPath::RemoveLeftovers();
    LoadModules(QStringList(), QStringList());
}

// DropLocked() needs m_lock held, and waiting for the lock lets a lookup in another thread finish
// before its data goes.
CSMIData::~CSMIData()
{
    QMutexLocker locker(&m_lock);
    m_userFolders.clear();
    m_userFiles.clear();
    DropLocked();
}

void CSMIData::SetKernel(IKernel* kernel)
{
    // The kernel is kept, not owned. Without one, loads have no parent window and EditMibPaths()
    // does nothing.
    m_kernel = kernel;
}

bool CSMIData::IsModified() const
{
    return m_modified;
}

void CSMIData::SetModified(bool modified)
{
    // Loads neither set nor clear this flag.
    m_modified = modified;
}

void CSMIData::SetSearchPaths(QString paths)
{
    // Folders are separated by semicolons. The next load reads them; modules already loaded stay
    // as they are.
    m_searchPaths = paths.split(u';');
}

void CSMIData::SetSearchFolders(const QStringList& folders)
{
    m_searchPaths = folders;
}

bool CSMIData::IsSearchableFolder(const QString& folder)
{
    // On Unix, libsmi separates the folders of its path with colons, so "/opt/a:b" would be
    // searched as "/opt/a" and "b".
    return !folder.contains(u':');
}

QList<MibFileStatus> CSMIData::GetFileStatuses() const
{
    return m_statuses;
}

bool CSMIData::WasLastLoadCancelled() const
{
    return m_cancelled;
}

void CSMIData::SetCheckStepLimit(int milliseconds)
{
    // The limit is handed to the fingerprint as well, together with the search folders and the
    // file lists.
    m_checkStepLimit = milliseconds;
}

QStringList CSMIData::GetSearchPaths()
{
    return m_searchPaths;
}

QStringList CSMIData::GetUserFolders()
{
    return m_userFolders;
}

QStringList CSMIData::GetUserFiles()
{
    return m_userFiles;
}

// Replaces the loaded set; false means that the load was refused or could not start. After a
// cancelled load the previous lists are loaded again and the result is still true, so
// WasLastLoadCancelled() is what tells the two apart. The lists are taken by value because that
// case overwrites them. m_lock is released around RunLoad(), and each path that emits
// BeforeDataChanged also emits AfterDataChanged.
bool CSMIData::LoadModules(QStringList folders, QStringList files)
{
    // A load serves events while it runs; one of them cannot start another.
    if (m_loading) {
        qCWarning(lcMib, "A MIB load was asked for while another one runs; it is not done");
        return false;
    }
    // A set loaded as it is now gives what it gave: opening a configuration or starting
    // with it costs nothing.
    if (m_loaded && !m_fingerprint.isEmpty() && folders == m_userFolders && files == m_userFiles
        && MibSetFingerprint::Of(m_searchPaths, folders, files, m_checkStepLimit, m_statuses) == m_fingerprint) {
        // Announced all the same: whoever builds on the modules (the event types) starts
        // again from them as after a load.
        emit BeforeDataChanged();
        emit AfterDataChanged();
        return true;
    }
    // With the fingerprint emptied here, a load that fails or is cancelled cannot be taken for an
    // up-to-date set by a later call.
    m_loading = true;
    m_fingerprint.clear();
    const qint64 startedMs = QDateTime::currentMSecsSinceEpoch();
    // Copied before the members are cleared, for the way back after a cancelled load.
    const QStringList previousFolders = m_userFolders;
    const QStringList previousFiles = m_userFiles;

    // The signal goes out with m_lock held and while the old index is still whole.
    m_lock.lock();
    emit BeforeDataChanged();
    // Names are saved before m_index is emptied, so that lookups from other threads can be
    // answered during the load without waiting for m_lock. The snapshot is built first, and its
    // own lock is held just for the move.
    if (m_loaded) {
        MibNameSnapshot names = MibNameSnapshot::Of(m_index);
        QMutexLocker namesLocker(&m_previousNamesLock);
        m_previousNames = std::move(names);
    }
    m_userFolders.clear();
    m_userFiles.clear();
    m_statuses.clear();
    // The loaded state is dropped by the load's worker: freeing a large one takes long.
    m_loaded = false;
    MibIndex previous = std::move(m_index);
    m_index = MibIndex();
    m_notifications.clear();
    // The map holds pointers into libsmi's data, so it is emptied before the worker drops that
    // data.
    m_modules.clear();
    m_lock.unlock();

    QList<MibFileStatus> statuses;
    int outcome = RunLoad(folders, files, false, std::move(previous), &statuses);
    m_cancelled = outcome == MibLoader::Cancelled;
    // The old index is already gone, so going back means loading the previous lists anew, with
    // restoring set and an empty index to drop. m_cancelled keeps the outcome of the first run.
    if (m_cancelled) {
        folders = previousFolders;
        files = previousFiles;
        outcome = RunLoad(folders, files, true, MibIndex(), &statuses);
    }

    m_lock.lock();
    // Nothing is loaded on this path: m_loaded stays false and the user lists stay empty. The
    // snapshot is cleared too, so that lookups stop answering from the old set.
    if (outcome == MibLoader::CannotStart) {
        m_lock.unlock();
        {
            QMutexLocker namesLocker(&m_previousNamesLock);
            m_previousNames = MibNameSnapshot();
        }
        m_loading = false;
        emit AfterDataChanged();
        return false;
    }
    m_loaded = true;
    // Filled once for each load, so that LoadedModule() finds a module by name without a walk
    // through libsmi's list.
    for (SmiModule* module = smiGetFirstModule(); module; module = smiGetNextModule(module)) {
        if (module->name)
            m_modules.insert(QByteArray(module->name), module);
    }
    m_userFolders = folders;
    m_userFiles = files;
    m_statuses = statuses;
    m_lock.unlock();
    {
        // Cleared only once the new index is in place: a lookup that finds the snapshot gone takes
        // m_lock and then sees m_loaded true.
        QMutexLocker namesLocker(&m_previousNamesLock);
        m_previousNames = MibNameSnapshot();
    }
    // A cancelled or unchecked load leaves the fingerprint empty, so the same lists are really
    // loaded when next asked for. startedMs was taken before the load began.
    if (!m_cancelled && !m_unchecked)
        m_fingerprint = MibSetFingerprint::Of(m_searchPaths, folders, files, m_checkStepLimit, statuses, startedMs);
    // Cleared before the signal, so that a slot asking for another load is not refused. The
    // reports come after the signal, when the new set can already be queried.
    m_loading = false;
    emit AfterDataChanged();
    ReportSetAside(statuses);
    if (m_unchecked)
        ReportUnchecked();
    return true;
}

// Runs one load and stores its results. m_lock must be free on entry, because the loader is given
// it and the end of this method locks it. Statuses and m_unchecked are taken over whatever the
// outcome. Index and notifications come only from a finished load; otherwise m_index stays empty,
// as LoadModules() left it.
int CSMIData::RunLoad(const QStringList& folders, const QStringList& files, bool restoring, MibIndex previous,
                      QList<MibFileStatus>* statuses)
{
    QWidget* parent = m_kernel ? m_kernel->GetMainWindow() : nullptr;
    MibLoader loader(&m_lock, m_searchPaths, folders, files, CheckerProgram(), m_checkStepLimit, parent);
    loader.DropFirst(std::move(previous));
    const MibLoader::Outcome outcome = loader.Run(restoring);
    *statuses = loader.Statuses();
    m_unchecked = loader.WasUnchecked();
    if (outcome == MibLoader::Done) {
        QMutexLocker locker(&m_lock);
        m_index = loader.TakeIndex();
        m_notifications = loader.TakeNotifications();
    }
    return outcome;
}

// Only files refused or left out are reported, and no signal goes out when there are none.
void CSMIData::ReportSetAside(const QList<MibFileStatus>& statuses)
{
    QStringList lines;
    for (const MibFileStatus& status : statuses) {
        if (status.state != MibFileStatus::Refused && status.state != MibFileStatus::LeftOut)
            continue;
        // Both values go into one arg() call, which fills the places in a single pass, so a "%2"
        // inside a file name stays as it is.
        lines.append(status.fromSearchPath ? tr("%1 (из папки поиска): %2").arg(status.file, status.detail)
                                           : QStringLiteral("%1: %2").arg(status.file, status.detail));
    }
    if (lines.isEmpty())
        return;
    qCWarning(lcMib, "MIB files not loaded:\n%s", qPrintable(lines.join(u'\n')));
    emit FilesSetAside(tr("Загрузка MIB-файлов"), tr("Эти файлы не загружены, остальные загружены без них:"), lines,
                       tr("Исправьте или уберите эти файлы в окне «MIB-файлы»."));
}

// Told once in the life of the object; otherwise each load without the check program would bring
// the message up again.
void CSMIData::ReportUnchecked()
{
    if (m_toldUnchecked)
        return;
    m_toldUnchecked = true;
    const QString program = CheckerProgram();
    qCWarning(lcMib, "The MIB check program %s is missing; MIB files are loaded without it", qPrintable(program));
    emit FilesSetAside(tr("Загрузка MIB-файлов"),
                       tr("Папка программы неполна: нет программы проверки MIB-файлов. Файлы загружены без "
                          "проверки, и повреждённый файл может завершить программу аварийно:"),
                       {program}, tr("Переустановите программу."));
}

// The caller holds m_lock. The index and the module map go first, so that they no longer point
// into libsmi's data when MibLoadRun::Stop() is called.
void CSMIData::DropLocked()
{
    m_loaded = false;
    m_modules.clear();
    m_index = MibIndex();
    m_notifications.clear();
    MibLoadRun::Stop();
}

void CSMIData::EditMibPaths()
{
    // The dialog reads the settings and the MIB tree through the kernel.
    if (!m_kernel)
        return;
    // exec() blocks until the dialog is closed. m_lock is free meanwhile, so lookups made from the
    // dialog can take it.
    CSMIPathDialog dialog(m_kernel, m_kernel->GetMainWindow());
    dialog.exec();
}

void CSMIData::GetLoadedModules(QStringList* modules)
{
    modules->clear();
    // The first test turns the call away during a load instead of waiting for its end. The second
    // one decides, since a load may have begun before the lock was won. The same pair recurs in
    // queries below.
    if (!m_loaded)
        return;
    QMutexLocker locker(&m_lock);
    if (!m_loaded)
        return;
    for (SmiModule* module = smiGetFirstModule(); module; module = smiGetNextModule(module))
        modules->append(QString::fromLatin1(module->name));
}

SmiModule* CSMIData::LoadedModule(const QString& name) const
{
    // An empty name fails the test too and gives null. The caller holds m_lock, because each load
    // refills the map.
    return IsIdentifier(name) ? m_modules.value(name.toLatin1()) : nullptr;
}

// Turns a numeric OID or a name, alone or as "MODULE::name", into a node number of the index and
// its libsmi definition. A result of -1 comes with a null definition. Whatever follows the first
// dot of a name is ignored, so "ifDescr.3" finds ifDescr. The caller holds m_lock.
int CSMIData::FindIndexNode(const QString& text, SmiNode** definition) const
{
    *definition = nullptr;
    if (text.isEmpty())
        return -1;
    if (auto subids = ParseNumericOid(text)) {
        const int node = m_index.Lookup(subids->data(), subids->size());
        *definition = node >= 0 ? m_index.Definition(node) : nullptr;
        return node;
    }
    // Text that begins like a number but did not parse, such as "1.3.x", is not tried as a name.
    if (text.front().isDigit() || text.startsWith(u'.'))
        return -1;

    // left() with -1 returns the whole text, so a name without a dot is kept entire.
    // "IF-MIB::ifDescr.3" becomes "IF-MIB::ifDescr", then module "IF-MIB" and name "ifDescr".
    QString name = text.left(text.indexOf(u'.'));
    SmiModule* module = nullptr;
    const qsizetype separator = name.indexOf(QLatin1String("::"));
    if (separator >= 0) {
        // Only a loaded module is looked in: a lookup never loads one.
        module = LoadedModule(name.left(separator));
        if (!module)
            return -1;
        name = name.mid(separator + 2);
    }
    if (!IsIdentifier(name))
        return -1;
    *definition = NodeOfModule(m_index.FindName(name.toLatin1(), module));
    const int node = m_index.NodeOf(*definition);
    // A definition without a node in the index is dropped, so that callers can rely on having both
    // or neither.
    if (node < 0)
        *definition = nullptr;
    return node;
}

// Stricter than FindIndexNode() for numeric text: the whole OID has to be matched. One that runs
// past the tree, such as an instance OID, gives -1, so it is not shown with the children of a
// shorter OID.
int CSMIData::TreeNode(const QString& text) const
{
    if (const auto subids = ParseNumericOid(text)) {
        qsizetype matched = 0;
        const int node = m_index.Find(subids->data(), subids->size(), &matched);
        return matched == subids->size() ? node : -1;
    }
    SmiNode* definition = nullptr;
    return FindIndexNode(text, &definition);
}

// The node can be shorter than the OID asked for, as with an instance OID; RenderName() makes the
// instance part from the difference.
SmiNode* CSMIData::FindNode(const QString& text) const
{
    SmiNode* definition = nullptr;
    FindIndexNode(text, &definition);
    return definition;
}

// Takes parts off the end until a node is found. If the full text finds one, the result is the
// node's own OID, which drops an instance part: "sysDescr.0" gives 1.3.6.1.2.1.1.1. If the text
// had to be shortened, the shortened text is the result. With no dot left to cut at, the result is
// empty.
QString CSMIData::NumericOidLocked(const QString& text) const
{
    QString rest = text;
    while (!rest.isEmpty()) {
        if (SmiNode* node = FindNode(rest))
            return rest == text ? NodeOid(node) : rest;
        const qsizetype dot = rest.lastIndexOf(u'.');
        if (dot < 0)
            break;
        rest.truncate(dot);
    }
    return QString();
}

QString CSMIData::GetNumericOid(QString text)
{
    if (text.isEmpty())
        return QString();
    // Without the lock, the copy may be gone already: the lock then waits for the new set.
    if (!m_loaded) {
        if (const auto oid = PreviousNames(text, QString()))
            return *oid;
    }
    QMutexLocker locker(&m_lock);
    // Still nothing loaded, for instance because the load could not start: the snapshot is tried
    // once more, and without one the result is empty.
    if (!m_loaded)
        return PreviousNames(text, QString()).value_or(QString());
    return NumericOidLocked(text);
}

// No value means that there is no snapshot, and the caller then waits for m_lock. An OID that the
// snapshot cannot name comes back unchanged. Only m_previousNamesLock is taken, so this works with
// or without m_lock held.
std::optional<QString> CSMIData::PreviousName(const QString& oid, bool qualified) const
{
    QMutexLocker namesLocker(&m_previousNamesLock);
    if (m_previousNames.IsEmpty())
        return std::nullopt;
    const QString name = m_previousNames.RenderName(oid, qualified);
    return name.isEmpty() ? oid : name;
}

// The given module is tried first, then the name without it. An empty text inside the optional
// means that a snapshot exists but does not know the name; the caller returns that and does not
// wait for the load.
std::optional<QString> CSMIData::PreviousNames(const QString& name, const QString& module) const
{
    QMutexLocker namesLocker(&m_previousNamesLock);
    if (m_previousNames.IsEmpty())
        return std::nullopt;
    const QString oid = module.isEmpty() ? QString() : m_previousNames.NumericOid(module + QStringLiteral("::") + name);
    return oid.isEmpty() ? m_previousNames.NumericOid(name) : oid;
}

void CSMIData::GetNodeInfo(QString text, MibNodeInfo* info)
{
    // Emptied before any test, so that a caller sees empty texts whenever no node is found.
    info->name.clear();
    info->kind.clear();
    info->access.clear();
    if (!m_loaded)
        return;
    QMutexLocker locker(&m_lock);
    if (!m_loaded)
        return;
    // The node of the text's numeric OID is the index's definition of the text's node.
    SmiNode* found = nullptr;
    const int index = FindIndexNode(text, &found);
    // Text that finds no node as it stands is shortened by NumericOidLocked() until one is found.
    // If that gives an empty text, the node is null.
    SmiNode* node = index >= 0 ? m_index.Definition(index) : FindNode(NumericOidLocked(text));
    if (!node)
        return;
    info->name = NodeName(node, false);
    info->kind = KindText(node->nodekind);
    info->access = AccessText(node->access);
}

// Counts the sub-identifiers of the node, not of the text: "sysDescr.0" gives 8, the length of
// 1.3.6.1.2.1.1.1. With no node the result is 0.
int CSMIData::GetOidLength(QString text)
{
    if (!m_loaded)
        return 0;
    QMutexLocker locker(&m_lock);
    SmiNode* node = m_loaded ? FindNode(text) : nullptr;
    return node ? static_cast<int>(node->oidlen) : 0;
}

bool CSMIData::IsWritable(QString text)
{
    if (!m_loaded)
        return false;
    QMutexLocker locker(&m_lock);
    SmiNode* node = m_loaded ? FindNode(text) : nullptr;
    return node && node->access == SMI_ACCESS_READ_WRITE;
}

// Together with GetNextSiblingOid() this walks a node's children: the first child, then its
// siblings until the result is empty.
QString CSMIData::GetFirstChildOid(QString text)
{
    if (!m_loaded)
        return QString();
    QMutexLocker locker(&m_lock);
    SmiNode* definition = nullptr;
    const int node = m_loaded ? FindIndexNode(text, &definition) : -1;
    const int child = node >= 0 ? m_index.FirstChild(node) : -1;
    return child >= 0 ? NodeOid(m_index.Definition(child)) : QString();
}

QString CSMIData::GetNextSiblingOid(QString text)
{
    if (!m_loaded)
        return QString();
    QMutexLocker locker(&m_lock);
    SmiNode* definition = nullptr;
    const int node = m_loaded ? FindIndexNode(text, &definition) : -1;
    const int sibling = node >= 0 ? m_index.NextSibling(node) : -1;
    return sibling >= 0 ? NodeOid(m_index.Definition(sibling)) : QString();
}

// Puts a name in place of the part of the OID that the node covers and keeps the rest as the
// instance. For 1.3.6.1.2.1.1.1.0 the node sysDescr covers 8 of the 9 sub-identifiers, so the
// result is "sysDescr.0". An OID without a node comes back unchanged.
QString CSMIData::RenderName(QString oid, bool qualified)
{
    if (oid.isEmpty())
        return oid;
    if (!m_loaded) {
        if (const auto name = PreviousName(oid, qualified))
            return *name;
    }
    QMutexLocker locker(&m_lock);
    // A load may have begun while the lock was awaited.
    if (!m_loaded)
        return PreviousName(oid, qualified).value_or(oid);
    SmiNode* node = FindNode(oid);
    if (!node)
        return oid;
    QString instance;
    if (const auto subids = ParseNumericOid(oid)) {
        if (subids->size() > qsizetype(node->oidlen))
            instance =
                u'.'
                + JoinSubids(subids->data() + node->oidlen, static_cast<unsigned int>(subids->size() - node->oidlen));
    } else {
        // A name: whatever follows the descriptor is the instance part.
        const qsizetype separator = oid.indexOf(QLatin1String("::"));
        const qsizetype dot = oid.indexOf(u'.', separator < 0 ? 0 : separator + 2);
        if (dot >= 0)
            instance = oid.mid(dot);
    }
    return NodeName(node, qualified) + instance;
}

// The result is a code: 0 for integers, 1 for octet strings, 2 for IpAddress, 3 for enumerations,
// 4 for OIDs and 5 for BITS. 6 covers other types and also a missing node, a node without a type
// and no loaded MIB, so a caller cannot tell these apart.
int CSMIData::GetValueKind(QString text)
{
    if (!m_loaded)
        return 6;
    QMutexLocker locker(&m_lock);
    SmiNode* node = m_loaded ? FindNode(text) : nullptr;
    SmiType* type = node ? smiGetNodeType(node) : nullptr;
    if (!type)
        return 6;
    switch (type->basetype) {
    case SMI_BASETYPE_INTEGER32:
    case SMI_BASETYPE_UNSIGNED32:
    case SMI_BASETYPE_INTEGER64:
    case SMI_BASETYPE_UNSIGNED64:
        return 0;
    case SMI_BASETYPE_OCTETSTRING:
        return type->name && qstrcmp(type->name, "IpAddress") == 0 ? 2 : 1;
    case SMI_BASETYPE_ENUM:
        return 3;
    case SMI_BASETYPE_OBJECTIDENTIFIER:
        return 4;
    case SMI_BASETYPE_BITS:
        return 5;
    default:
        return 6;
    }
}

// Without a node or type the caller's numbers are left alone, so they need a value before the
// call. Several ranges are merged into one span and the gaps are lost: 0 | 5..10 gives 0..10.
// ValidateValue() tests the ranges one by one.
void CSMIData::GetRange(QString text, int* min, int* max)
{
    if (!m_loaded)
        return;
    QMutexLocker locker(&m_lock);
    SmiNode* node = m_loaded ? FindNode(text) : nullptr;
    SmiType* type = node ? smiGetNodeType(node) : nullptr;
    if (!type)
        return;
    int low = 0;
    int high = 0;
    // Without this flag the starting 0 would count as a bound, and 5..10 would give 0..10.
    bool first = true;
    for (SmiRange* range = smiGetFirstRange(type); range; range = smiGetNextRange(range)) {
        const int rangeLow = static_cast<int>(SignedOf(range->minValue));
        const int rangeHigh = static_cast<int>(SignedOf(range->maxValue));
        low = first ? rangeLow : qMin(low, rangeLow);
        high = first ? rangeHigh : qMax(high, rangeHigh);
        first = false;
    }
    // Both are still 0 when the type has no range; a stated range of 0..0 is treated alike. An
    // unsigned type then gives 0 and -1, which is 4294967295 as an int, and other types give the
    // full int span.
    if (low == 0 && high == 0) {
        if (type->basetype == SMI_BASETYPE_UNSIGNED32 || type->basetype == SMI_BASETYPE_UNSIGNED64) {
            high = -1;
        } else {
            low = std::numeric_limits<int>::min();
            high = std::numeric_limits<int>::max();
        }
    }
    *min = low;
    *max = high;
}

void CSMIData::GetEnumValues(QString text, QMap<int, QString>* values)
{
    if (!m_loaded)
        return;
    QMutexLocker locker(&m_lock);
    if (!m_loaded)
        return;
    // Reached only with a set loaded, so during a load the caller's map keeps its content. If two
    // names share a number, the later one replaces the earlier.
    values->clear();
    SmiNode* node = FindNode(text);
    SmiType* type = node ? smiGetNodeType(node) : nullptr;
    if (!type)
        return;
    for (SmiNamedNumber* number = smiGetFirstNamedNumber(type); number; number = smiGetNextNamedNumber(number)) {
        values->insert(static_cast<int>(SignedOf(number->value)), QString::fromLatin1(number->name));
    }
}

QString CSMIData::GetEnumName(QString text, QVariant value)
{
    if (m_loaded) {
        QMutexLocker locker(&m_lock);
        SmiNode* node = m_loaded ? FindNode(text) : nullptr;
        SmiType* type = node ? smiGetNodeType(node) : nullptr;
        const int wanted = value.toInt();
        for (SmiNamedNumber* number = type ? smiGetFirstNamedNumber(type) : nullptr; number;
             number = smiGetNextNamedNumber(number)) {
            // For ifOperStatus, 1 gives "up"; a number without a name goes on to the fallback
            // below, so 99 gives "99".
            if (static_cast<int>(SignedOf(number->value)) == wanted)
                return QString::fromLatin1(number->name);
        }
    }
    return value.toString();
}

// The instance part is not kept: "ifDescr.3" gives the OID of ifDescr. With a loaded module, a
// name is searched for in that module alone, and an unknown one gives an empty result. A numeric
// OID goes to FindNode() in either case, since a module adds nothing to it.
QString CSMIData::ResolveOid(QString name, QString module)
{
    if (name.isEmpty())
        return QString();
    if (!m_loaded) {
        if (const auto oid = PreviousNames(name, module))
            return *oid;
    }
    QMutexLocker locker(&m_lock);
    if (!m_loaded)
        return PreviousNames(name, module).value_or(QString());
    // A module that is not loaded leaves the name to be found in any module.
    SmiModule* smiModule = LoadedModule(module);
    SmiNode* node = nullptr;
    if (smiModule && !ParseNumericOid(name)) {
        const QString descriptor = name.left(name.indexOf(u'.'));
        if (IsIdentifier(descriptor))
            node = NodeOfModule(m_index.FindName(descriptor.toLatin1(), smiModule));
    } else {
        node = FindNode(name);
    }
    return node ? NodeOid(node) : QString();
}

void CSMIData::GetChildren(const QString& oid, QList<MibTreeChild>* children)
{
    children->clear();
    if (!m_loaded)
        return;
    QMutexLocker locker(&m_lock);
    const int parent = m_loaded ? TreeNode(oid) : -1;
    // The loop is skipped when the parent is not found. Each entry also says whether the child has
    // children of its own, so that a tree can show it as expandable before its rows are fetched.
    for (int node = parent >= 0 ? m_index.FirstChild(parent) : -1; node >= 0; node = m_index.NextSibling(node))
        children->append({NodeOid(m_index.Definition(node)), m_index.FirstChild(node) >= 0});
}

// The node itself is not counted; COidTreeModel adds 1 for it.
int CSMIData::CountBelow(const QString& oid)
{
    if (!m_loaded)
        return 0;
    QMutexLocker locker(&m_lock);
    const int node = m_loaded ? TreeNode(oid) : -1;
    return node >= 0 ? static_cast<int>(m_index.CountBelow(node)) : 0;
}

void CSMIData::GetNotifications(const QString& rootOid, QList<MibTreeEntry>* entries)
{
    entries->clear();
    if (!m_loaded)
        return;
    QMutexLocker locker(&m_lock);
    if (!m_loaded)
        return;
    // Those of the MIB tree's own root were found with the load.
    if (rootOid == QLatin1String(MibLoader::TreeRoot))
        *entries = m_notifications;
    else
        *entries = m_index.Notifications(TreeNode(rootOid));
}

// The name is written only when one of the flags becomes true, and the members only for a group;
// otherwise they keep what the caller had in them.
void CSMIData::GetNotificationInfo(const QString& oid, bool* isNotification, bool* isNotificationGroup, QString* name,
                                   QStringList* members)
{
    *isNotification = false;
    *isNotificationGroup = false;
    if (oid.isEmpty() || !m_loaded)
        return;
    QMutexLocker locker(&m_lock);
    SmiNode* node = m_loaded ? FindNode(oid) : nullptr;
    if (!node)
        return;
    if (node->nodekind == SMI_NODEKIND_NOTIFICATION) {
        *isNotification = true;
        *name = NodeName(node, false);
        return;
    }
    // libsmi gives object groups and notification groups the same node kind, so the declaration
    // has to tell them apart.
    if (node->decl == SMI_DECL_NOTIFICATIONGROUP) {
        *isNotificationGroup = true;
        *name = NodeName(node, false);
        members->clear();
        for (SmiElement* element = smiGetFirstElement(node); element; element = smiGetNextElement(element)) {
            if (SmiNode* member = smiGetElementNode(element))
                members->append(NodeName(member, false));
        }
    }
}

// The nearest hint in the ancestry decides. A type's own hint hides those of its parents even when
// it is text-only or cannot be parsed, and the result is then none. An empty format does not count
// as a hint.
std::optional<DisplayHint> CSMIData::ValueHint(SmiType* type)
{
    for (; type; type = smiGetParentType(type)) {
        if (type->format && *type->format) {
            std::optional<DisplayHint> hint = DisplayHint::Parse(QString::fromLatin1(type->format));
            return hint && !hint->IsTextOnly() ? hint : std::nullopt;
        }
    }
    return std::nullopt;
}

// Takes m_lock itself, which is why VarbindToValue() calls it without the lock. The bytes are cut
// to MaxShownBytes before the hint formats them, so a long value costs no more than its shown
// part. Without a node, an octet string type or a hint, SnmpOctets chooses the form.
QString CSMIData::OctetsText(const SnmpValue& binding)
{
    QMutexLocker locker(&m_lock);
    SmiNode* node = m_loaded ? FindNode(binding.oid) : nullptr;
    SmiType* type = node ? smiGetNodeType(node) : nullptr;
    if (type && type->basetype == SMI_BASETYPE_OCTETSTRING) {
        if (const std::optional<DisplayHint> hint = ValueHint(type))
            return hint->Format(binding.bytes.left(SnmpOctets::MaxShownBytes));
    }
    return SnmpOctets::ToDisplay(binding.bytes);
}

// Turns a value into the octets to send, or into nothing when its text has no valid form. The
// order matters: an address is read as dotted text even when it comes as a QByteArray, and any
// other QByteArray is taken as raw octets. Only then is text read by the hint, as Opaque or as
// display text.
std::optional<QByteArray> CSMIData::OctetsForType(SmiType* type, const QVariant& value) const
{
    if (IsIpAddressType(type))
        return IpAddressBytes(value.toString());
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    // A value of a type with a display hint is written in the hint's form or in hex form.
    if (const std::optional<DisplayHint> hint = ValueHint(type)) {
        // Text for a hinted type is settled here: if it fits neither form, it does not fall
        // through to be sent as its characters.
        if (std::optional<QByteArray> bytes = hint->Bytes(value.toString()))
            return bytes;
        return SnmpOctets::ParseHexForm(value.toString());
    }
    // Opaque values are always shown in hex form.
    if (ApplicationTypeOf(type) == QLatin1String("Opaque")) {
        // Opaque text that is not in hex form falls through to FromDisplay().
        if (const auto bytes = SnmpOctets::ParseHexForm(value.toString()))
            return bytes;
    }
    return SnmpOctets::FromDisplay(value.toString());
}

// Gives the numeric form of an OID value. Numeric text needs no node in the MIB and loses a
// leading dot: ".1.3.6" gives "1.3.6".
std::optional<QString> CSMIData::OidValueText(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (const auto subids = ParseNumericOid(trimmed))
        return JoinSubids(subids->data(), static_cast<unsigned int>(subids->size()));
    SmiNode* node = FindNode(trimmed);
    if (!node)
        return std::nullopt;
    // A descriptor, perhaps followed by numeric sub-identifiers.
    const qsizetype separator = trimmed.indexOf(QLatin1String("::"));
    const qsizetype dot = trimmed.indexOf(u'.', separator < 0 ? 0 : separator + 2);
    if (dot < 0)
        return NodeOid(node);
    // FindNode() ignored what follows the dot, so it is parsed here and put back: "sysDescr.0"
    // gives 1.3.6.1.2.1.1.1.0. A tail that is not numeric is refused, and so is a total above 128
    // sub-identifiers, since the node's part counts too.
    const auto tail = ParseNumericOid(trimmed.mid(dot + 1));
    if (!tail || qsizetype(node->oidlen) + tail->size() > MaxSubids)
        return std::nullopt;
    return NodeOid(node) + u'.' + JoinSubids(tail->data(), static_cast<unsigned int>(tail->size()));
}

// Returns 0 for an acceptable value, 1 with no loaded MIB, 2 for an unknown node, 3 for a value
// that cannot be converted, 4 for one outside the ranges or the enumeration, and 5 for a missing
// type or one without a rule here, such as BITS. ValueToVarbind() uses similar codes, but gives 5
// for a notification, which passes here.
int CSMIData::ValidateValue(QString text, QVariant value)
{
    if (!m_loaded)
        return 1;
    QMutexLocker locker(&m_lock);
    if (!m_loaded)
        return 1;
    SmiNode* node = FindNode(text);
    if (!node)
        return 2;
    if (node->nodekind == SMI_NODEKIND_NOTIFICATION)
        return 0;
    SmiType* type = smiGetNodeType(node);
    if (!type)
        return 5;
    SmiRange* firstRange = smiGetFirstRange(type);

    switch (type->basetype) {
    case SMI_BASETYPE_INTEGER32:
    case SMI_BASETYPE_INTEGER64: {
        if (!value.canConvert<qlonglong>())
            return 3;
        const qlonglong v = value.toLongLong();
        if (!firstRange)
            return 0;
        // The ranges are alternatives, so one match is enough: with 0 | 5..10, 7 passes and 3
        // gives 4.
        for (SmiRange* r = firstRange; r; r = smiGetNextRange(r)) {
            if (v >= SignedOf(r->minValue) && v <= SignedOf(r->maxValue))
                return 0;
        }
        return 4;
    }
    case SMI_BASETYPE_UNSIGNED32:
    case SMI_BASETYPE_UNSIGNED64: {
        if (!value.canConvert<qulonglong>())
            return 3;
        const qulonglong v = value.toULongLong();
        if (!firstRange)
            return 0;
        // Bounds are read as unsigned here, so that an upper half of the 64-bit span does not turn
        // negative in the comparison.
        for (SmiRange* r = firstRange; r; r = smiGetNextRange(r)) {
            if (v >= UnsignedOf(r->minValue) && v <= UnsignedOf(r->maxValue))
                return 0;
        }
        return 4;
    }
    case SMI_BASETYPE_OCTETSTRING: {
        if (!value.canConvert<QByteArray>())
            return 3;
        // The length that counts is that of the bytes actually sent.
        const std::optional<QByteArray> bytes = OctetsForType(type, value);
        if (!bytes)
            return 3;
        if (!firstRange)
            return 0;
        const auto length = static_cast<quint64>(bytes->size());
        for (SmiRange* r = firstRange; r; r = smiGetNextRange(r)) {
            if (length >= UnsignedOf(r->minValue) && length <= UnsignedOf(r->maxValue))
                return 0;
        }
        return 4;
    }
    case SMI_BASETYPE_ENUM: {
        if (!value.canConvert<int>())
            return 3;
        const int v = value.toInt();
        // An enumeration is checked against its named numbers and not its ranges, so a number
        // without a name gives 4.
        for (SmiNamedNumber* n = smiGetFirstNamedNumber(type); n; n = smiGetNextNamedNumber(n)) {
            if (static_cast<int>(SignedOf(n->value)) == v)
                return 0;
        }
        return 4;
    }
    // The text is not parsed at this point; ValueToVarbind() does that and can still give 3.
    case SMI_BASETYPE_OBJECTIDENTIFIER:
        return 0;
    default:
        return 5;
    }
}

// The type tag in the binding decides the form; the MIB is consulted only for the text of an
// OctetString. *out is left alone when no MIB is loaded, and is a null QVariant after the other
// failures.
bool CSMIData::VarbindToValue(QVariant* out, const SnmpValue& binding)
{
    if (!m_loaded)
        return false;
    *out = QVariant();
    if (binding.oid.isEmpty())
        return false;
    switch (binding.asnType) {
    case SnmpValue::Integer:
        *out = static_cast<int>(binding.integer);
        return true;
    case SnmpValue::OctetString:
        *out = OctetsText(binding);
        return true;
    case SnmpValue::Counter32:
    case SnmpValue::Gauge32:
    case SnmpValue::TimeTicks:
        *out = static_cast<uint>(binding.unsignedValue);
        return true;
    case SnmpValue::Counter64:
        *out = static_cast<qulonglong>(binding.unsignedValue);
        return true;
    case SnmpValue::ObjectId:
        *out = binding.oidValue;
        return true;
    case SnmpValue::IpAddress:
        // Reading bytes 0 to 3 needs exactly four. The uchar cast makes arg() print each one as a
        // number from 0 to 255, so the byte C0 gives 192.
        if (binding.bytes.size() != 4)
            return false;
        *out = QStringLiteral("%1.%2.%3.%4")
                   .arg(static_cast<uchar>(binding.bytes[0]))
                   .arg(static_cast<uchar>(binding.bytes[1]))
                   .arg(static_cast<uchar>(binding.bytes[2]))
                   .arg(static_cast<uchar>(binding.bytes[3]));
        return true;
    case SnmpValue::Bits:
    case SnmpValue::Opaque:
        *out = SnmpOctets::HexForm(binding.bytes.left(SnmpOctets::MaxShownBytes));
        return true;
    default:
        return false;
    }
}

// The oid argument only selects the node and so the type; the binding keeps the OID it already
// had. Returns 0 when done, 1 with no loaded MIB or a node without a type, 2 for an unknown node,
// 3 for a value with no valid form, and 5 for a notification or a type not handled, such as BITS
// and 64-bit integers. Ranges are the matter of ValidateValue().
int CSMIData::ValueToVarbind(QString oid, QVariant value, SnmpValue* binding)
{
    if (!m_loaded)
        return 1;
    QMutexLocker locker(&m_lock);
    if (!m_loaded)
        return 1;
    SmiNode* node = FindNode(oid);
    if (!node)
        return 2;
    if (node->nodekind == SMI_NODEKIND_NOTIFICATION)
        return 5;
    SmiType* type = smiGetNodeType(node);
    if (!type)
        return 1;

    // Built apart from the caller's binding, which therefore stays unchanged when a later step
    // fails.
    SnmpValue result;
    result.oid = binding->oid;
    switch (type->basetype) {
    case SMI_BASETYPE_INTEGER32:
    case SMI_BASETYPE_ENUM:
        result.asnType = SnmpValue::Integer;
        result.integer = value.toInt();
        break;
    case SMI_BASETYPE_UNSIGNED32: {
        // These types share one base type, so the tag has to come from the name found in the
        // ancestry. Unsigned32 goes out as Gauge32, which has the same tag in SNMP.
        const QString application = ApplicationTypeOf(type);
        if (application == QLatin1String("TimeTicks"))
            result.asnType = SnmpValue::TimeTicks;
        else if (application == QLatin1String("Counter32") || application == QLatin1String("Counter"))
            result.asnType = SnmpValue::Counter32;
        else
            result.asnType = SnmpValue::Gauge32;
        result.unsignedValue = value.toUInt();
        break;
    }
    case SMI_BASETYPE_OCTETSTRING: {
        const std::optional<QByteArray> bytes = OctetsForType(type, value);
        if (!bytes)
            return 3;
        // The tests follow OctetsForType(), so that the tag agrees with the way the bytes were
        // made.
        if (IsIpAddressType(type))
            result.asnType = SnmpValue::IpAddress;
        else if (ApplicationTypeOf(type) == QLatin1String("Opaque"))
            result.asnType = SnmpValue::Opaque;
        else
            result.asnType = SnmpValue::OctetString;
        result.bytes = *bytes;
        break;
    }
    case SMI_BASETYPE_OBJECTIDENTIFIER: {
        const std::optional<QString> oidValue = OidValueText(value.toString());
        if (!oidValue)
            return 3;
        result.asnType = SnmpValue::ObjectId;
        result.oidValue = *oidValue;
        break;
    }
    default:
        return 5;
    }
    *binding = result;
    return 0;
}
