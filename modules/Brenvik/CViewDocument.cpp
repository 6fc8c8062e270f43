/*
 * Holds one loaded device view and links its definitions, variables, menus and mouse input with
 * the host window. FinishLoad turns the parsed definitions into variables, a layout, menus and a
 * polling order. PollStep then starts one read per call, and OnReadDone gives the answer to the
 * variable that PollStep chose last; they share m_polledVariable under m_pollLock. Clicks are
 * matched against placed elements and hot spots, and SubstituteVariables fills the $names in a
 * text from the bindings of a definition and its parents.
 */
#include "CViewDocument.h"

#include "CViewElement.h"
#include "CViewHotSpot.h"
#include "CViewPosition.h"
#include "CViewVariable.h"
#include "DefinitionParser.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISNMPcHubnames.h"
#include "IViewHost.h"
#include "NameReference.h"
#include "Popup.h"
#include "ProgramFolder.h"
#include "StandardDefinitions.h"
#include "ViewPictureLoader.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

// A value may refer to itself, directly or through others: the substitution must end.
constexpr int MaxSubstitutionRounds = 1000;
// The limit on rounds does not bound the size: a value that holds its own name twice doubles the
// names each round, giving over a million after 20 rounds.
constexpr qsizetype MaxSubstitutedLength = 65536;

// For lists that own their commands. ClearPlacedMouseCommands deletes only the entries and leaves
// the commands they point to.
void DeleteWithCommands(const QList<CViewHotSpot*>& hotSpots)
{
    for (CViewHotSpot* hotSpot : hotSpots) {
        delete hotSpot->command;
        delete hotSpot;
    }
}

} // namespace

CViewDocument::CViewDocument(IViewHost* host)
    : m_host(host)
    , m_hub(this)
{
}

CViewDocument::~CViewDocument()
{
    // The parser's current document is shared state that must not outlive this object; another
    // document that has taken its place is left there.
    if (DefinitionParser::CurrentDocument() == this)
        DefinitionParser::SetCurrentDocument(nullptr);
    qDeleteAll(m_menuDefinitions);
    qDeleteAll(m_variables);
    DeleteWithCommands(m_hotSpots);
    DeleteWithCommands(m_mouseCommands);
    ClearPlacedMouseCommands();
    qDeleteAll(m_placedElements);
}

IKernel* CViewDocument::Kernel() const
{
    return m_host ? m_host->GetKernel() : nullptr;
}

// A null result covers a missing host, container or device (uid 0) as well as an OID with nothing
// stored; OnReadDone and OnTrap then leave their variables unchanged.
QVariant CViewDocument::DeviceProperty(const QString& oid) const
{
    IKernel* kernel = Kernel();
    IItemsContainer* items = kernel ? kernel->GetItemsContainer() : nullptr;
    const quint64 uid = m_host ? m_host->GetDeviceUID() : 0;
    if (!items || uid == 0)
        return QVariant();
    QMap<QString, QVariant> properties;
    items->GetPropertiesByUID(uid, &properties);
    return properties.value(oid);
}

bool CViewDocument::FinishLoad()
{
    DefinePredefinedVariables();
    m_hub.DefineVariables();
    // When the placement bound is reached, loading ends here: no menus are built, and the polling
    // order and title are not set.
    if (!m_hub.Layout(0, 0, 0, 0))
        return false;
    QWidget* window = m_host ? m_host->GetWindow() : nullptr;
    for (Popup* menuDefinition : std::as_const(m_menuDefinitions)) {
        QList<QMenu*> menus;
        menuDefinition->BuildMenus(&menus, window);
        m_builtMenus += menus;
        m_menus.insert(menuDefinition->caption, menus);
    }
    // A snapshot, so the variables must be defined before it; one added later has no turn in the
    // polling order.
    m_pollOrder = m_variables.values();
    m_pollNext = 0;
    if (m_host) {
        IKernel* kernel = Kernel();
        IItemsContainer* items = kernel ? kernel->GetItemsContainer() : nullptr;
        const quint64 uid = m_host->GetDeviceUID();
        const QString device = items && uid != 0 ? items->GetNameByUID(uid) : QString();
        m_host->SetTitle(m_appInfo.appName + QStringLiteral(" - ") + device);
    }
    return true;
}

void CViewDocument::DefinePredefinedVariables()
{
    IKernel* kernel = Kernel();
    IItemsContainer* items = kernel ? kernel->GetItemsContainer() : nullptr;
    ISNMPcHubnames* hubnames = kernel ? kernel->GetSNMPcHubnames() : nullptr;
    const quint64 uid = m_host ? m_host->GetDeviceUID() : 0;
    const bool hasDevice = items && uid != 0;
    // The protocol's conventional community names, never the device's own communities.
    const QList<QPair<QString, QString>> predefined = {
        {QStringLiteral("node"), hasDevice ? items->GetNameByUID(uid) : QString()},
        {QStringLiteral("addr"), hasDevice ? items->GetAddressByUID(uid).toString() : QString()},
        {QStringLiteral("win"), QStringLiteral("NULL")},
        {QStringLiteral("arg1"), QString()},
        {QStringLiteral("arg2"), QString()},
        {QStringLiteral("arg3"), QString()},
        {QStringLiteral("snmpcdir"), ProgramFolder::Path()},
        {QStringLiteral("hubdir"), hubnames ? hubnames->GetFolder() : QString()},
        {QStringLiteral("getcomm"), QStringLiteral("public")},
        {QStringLiteral("setcomm"), QStringLiteral("private")},
        {QStringLiteral("custom"), QStringLiteral("ZELVANE-MIB")},
    };
    // Single quotes make BindVariable store a literal; in double quotes the value would be taken
    // for a variable reference.
    for (const auto& [name, value] : predefined)
        m_hub.BindVariable(name, u'\'' + value + u'\'');
}

// The count is shared by the whole document and is not reset here. With a bound of N, the first N
// calls succeed and the next one fails.
bool CViewDocument::TakeLayoutStep()
{
    if (m_layoutSteps >= MaxLayoutSteps)
        return false;
    ++m_layoutSteps;
    return true;
}

void CViewDocument::OnChassisPress(QPoint point, int)
{
    CViewElement* element = nullptr;
    // Searched backwards, so where elements overlap the one placed last is taken.
    for (auto it = m_placedElements.crbegin(); it != m_placedElements.crend(); ++it) {
        if ((*it)->rect.contains(point)) {
            element = *it;
            break;
        }
    }
    // An element without a current definition is still selected but brings no menus; a press
    // outside all elements clears the selection too.
    const CDef* shown = element && element->position ? element->position->currentDefinition : nullptr;
    if (m_host)
        m_host->ShowSwitchedMenus(shown ? shown->MenuNames() : QStringList());
    m_selectedElement = element;
}

void CViewDocument::OnChassisDoubleClick(QPoint point, int button)
{
    // The last matching entry wins where areas for the same button overlap.
    const auto lastAt = [point, button](const QList<CViewHotSpot*>& list) -> const CViewHotSpot* {
        for (auto it = list.crbegin(); it != list.crend(); ++it) {
            if (int((*it)->button) == button && (*it)->rect.contains(point))
                return *it;
        }
        return nullptr;
    };
    Popup* command = nullptr;
    {
        QMutexLocker lock(&m_paintLock);
        const CViewHotSpot* found = lastAt(m_hotSpots);
        // A hot spot takes precedence over a mouse command at the same point.
        if (!found)
            found = lastAt(m_placedMouseCommands);
        command = found ? found->command : nullptr;
    }
    // The host is called after m_paintLock is released; the lock covers only the search.
    if (command && m_host)
        m_host->ExecuteLater(command);
}

// Takes the variables in turn: with three of them, successive calls choose 0, 1, 2 and 0 again.
void CViewDocument::PollStep()
{
    CViewVariable* chosen = nullptr;
    {
        QMutexLocker lock(&m_pollLock);
        m_polledVariable = nullptr;
        if (m_pollNext >= m_pollOrder.size())
            m_pollNext = 0;
        // Still false after the wrap when there are no variables; m_polledVariable then stays null
        // and a late answer changes nothing.
        if (m_pollNext < m_pollOrder.size()) {
            chosen = m_pollOrder.at(m_pollNext++);
            m_polledVariable = chosen;
        }
    }
    // Called without m_pollLock, which OnReadDone takes to handle the answer.
    if (chosen)
        chosen->StartRead();
}

// Result 0 stores the value; 1 and 2 lead to the question about stopping, or under NOTIMEOUT only
// mark the variable failed. Other codes, and answers for another device, are ignored.
void CViewDocument::OnReadDone(quint64 uid, int result)
{
    {
        QMutexLocker lock(&m_pollLock);
        if (!m_host || uid == 0 || uid != m_host->GetDeviceUID())
            return;
        switch (result) {
        case 0:
            if (m_polledVariable) {
                // Nothing stored for the OID (another request of the device answered):
                // the variable keeps its state.
                const QVariant value = DeviceProperty(m_polledVariable->Oid());
                if (!value.isNull())
                    m_polledVariable->SetValue(value);
            }
            return;
        case 2:
            // Result 2 marks the variable failed even when the question follows; result 1 does so
            // only under NOTIMEOUT.
            if (m_polledVariable)
                m_polledVariable->SetFailed();
            [[fallthrough]];
        case 1:
            if (m_appInfo.noTimeout) {
                if (m_polledVariable)
                    m_polledVariable->SetFailed();
                return;
            }
            break;
        default:
            return;
        }
    }
    // No lock across the question's event loop; the document may be gone after it.
    m_host->AskStopPolling(true);
}

// Only result 1 has an effect. As in OnReadDone, the lock is released before the question is
// asked.
void CViewDocument::OnWriteDone(quint64 uid, int result)
{
    {
        QMutexLocker lock(&m_pollLock);
        if (!m_host || uid == 0 || uid != m_host->GetDeviceUID() || result != 1)
            return;
        if (m_appInfo.noTimeout) {
            if (m_polledVariable)
                m_polledVariable->SetFailed();
            return;
        }
    }
    m_host->AskStopPolling(false);
}

// Updates a variable outside its polling turn. The value comes from the device's stored
// properties, so it must be stored there before this call.
void CViewDocument::OnTrap(quint64 uid, const QString& oid)
{
    QMutexLocker lock(&m_pollLock);
    if (!m_host || uid == 0 || uid != m_host->GetDeviceUID())
        return;
    const QVariant value = DeviceProperty(oid);
    if (value.isNull())
        return;
    for (CViewVariable* variable : std::as_const(m_variables)) {
        if (variable->Oid() == oid) {
            variable->SetValue(value);
            return;
        }
    }
}

// NOCONFIRM counts only for definitions in the program's hubview folder or below it.
bool CViewDocument::WritesUnconfirmed() const
{
    if (!m_appInfo.noConfirm)
        return false;
    const QString installed = QFileInfo(ProgramFolder::FilePath(QStringLiteral("hubview"))).canonicalFilePath();
    const QString folder = QFileInfo(m_definitionFolder).canonicalFilePath();
    // canonicalFilePath is empty for a missing path, so without the empty tests two missing
    // folders would compare equal. The added slash keeps siblings out: hubview/a passes, hubview2
    // does not.
    return !installed.isEmpty() && !folder.isEmpty() && (folder == installed || folder.startsWith(installed + u'/'));
}

ViewPictureLoader CViewDocument::Pictures() const
{
    IKernel* kernel = Kernel();
    ISNMPcHubnames* hubnames = kernel ? kernel->GetSNMPcHubnames() : nullptr;
    return ViewPictureLoader(m_definitionFolder, hubnames ? hubnames->GetFolder() : QString());
}

// Matches the owner exactly, without climbing to parents; the document keeps ownership of the
// returned entries.
QList<CViewHotSpot*> CViewDocument::MouseCommandsOf(const CDef* definition) const
{
    QList<CViewHotSpot*> commands;
    for (CViewHotSpot* command : m_mouseCommands) {
        if (command->owner == definition)
            commands.append(command);
    }
    return commands;
}

void CViewDocument::ClearPlacedMouseCommands()
{
    qDeleteAll(m_placedMouseCommands);
    m_placedMouseCommands.clear();
}

QString CViewDocument::VariableValue(const QString& reference) const
{
    const CViewVariable* variable = m_variables.value(reference);
    return variable ? variable->Value() : QString();
}

// An unknown reference counts as failed, while VariableChanged calls it unchanged and
// VariableValue gives an empty text.
bool CViewDocument::VariableFailed(const QString& reference) const
{
    const CViewVariable* variable = m_variables.value(reference);
    return !variable || variable->IsFailed();
}

bool CViewDocument::VariableChanged(const QString& reference) const
{
    const CViewVariable* variable = m_variables.value(reference);
    return variable && variable->IsChanged();
}

void CViewDocument::AddVariable(const QString& reference)
{
    // Definitions that use the same reference share one variable, which is polled once per turn.
    if (!m_variables.contains(reference))
        m_variables.insert(reference, new CViewVariable(this, reference));
}

QString CViewDocument::ResolveName(const QString& reference) const
{
    NameReference parts = NameReference::Split(reference);
    // SMI object names begin with a lowercase letter, so a capitalized reference is adjusted
    // before the lookup.
    if (!parts.name.isEmpty())
        parts.name[0] = parts.name.at(0).toLower();
    IKernel* kernel = Kernel();
    ISMIData* mib = kernel ? kernel->GetSMIData() : nullptr;
    // Without MIB data only the suffix is returned.
    return (mib ? mib->ResolveOid(parts.name, parts.module) : QString()) + parts.suffix;
}

QStringList CViewDocument::StandardVariables(const QString& reference) const
{
    const QString text = StandardDefinitions::ReadText();
    if (text.isEmpty())
        return {};
    const NameReference parts = NameReference::Split(reference);
    IKernel* kernel = Kernel();
    ISMIData* mib = kernel ? kernel->GetSMIData() : nullptr;
    QStringList oids;
    for (const QString& item : StandardDefinitions::ItemNames(text, parts.name)) {
        const QString oid = mib ? mib->ResolveOid(item, parts.module) : QString();
        // Names that do not resolve are dropped, so the list can be shorter than the definition.
        if (!oid.isEmpty())
            oids.append(oid);
    }
    return oids;
}

// Each round replaces the leftmost $name, and values may bring in new names. With node bound to
// sw1, "$node to $node" becomes "sw1 to sw1" in one round. Every early stop returns the text as
// far as it got.
QString CViewDocument::SubstituteVariables(QString text, const CDef* definition) const
{
    // The underscore is a word character, so $my_name is one name, while $node.1 ends at the dot.
    // The Unicode option admits Cyrillic letters too.
    static const QRegularExpression nonWord(QStringLiteral("[\\W]"), QRegularExpression::UseUnicodePropertiesOption);
    for (int round = 0;; ++round) {
        const qsizetype dollar = text.indexOf(u'$');
        if (dollar < 0)
            return text;
        qsizetype end = text.indexOf(nonWord, dollar + 1);
        if (end < 0)
            end = text.size();
        const QString name = text.mid(dollar + 1, end - dollar - 1);
        // A lone $ would be found again in every round, so it ends the substitution and later
        // names stay as written.
        if (name.isEmpty()) {
            qWarning("******** var.isEmpty()");
            return text;
        }
        // The nearest definition that binds the name wins, with the hub asked last.
        const CDef* binder = definition;
        while (binder && !binder->Binds(name))
            binder = binder->ParentDefinition();
        if (!binder) {
            qWarning("***** !replaceDone");
            return text;
        }
        // Tested only when another replacement is due, so a text completed by exactly 1000
        // replacements still returns normally.
        if (round == MaxSubstitutionRounds) {
            qWarning("Variable substitution stopped after %d rounds at $%s", MaxSubstitutionRounds,
                     qUtf8Printable(name));
            return text;
        }
        const QString value = binder->BindingValue(name);
        const QString reference = u'$' + name;
        // Worked out beforehand so that an oversized text is never built: 12 characters with $ab
        // twice and a 5-character value give 12 + 2 * (5 - 3) = 16.
        const qsizetype grownLength = text.size() + text.count(reference) * (value.size() - reference.size());
        if (grownLength > MaxSubstitutedLength) {
            qWarning("Variable substitution stopped before $%s made the text %lld characters long",
                     qUtf8Printable(name), static_cast<long long>(grownLength));
            return text;
        }
        text.replace(reference, value);
    }
}
