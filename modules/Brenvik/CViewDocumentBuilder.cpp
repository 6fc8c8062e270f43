/*
 * Turns the grammar's actions into the objects of a view document. Simple options go straight to
 * the document's application info or hub, while menu entries, responses, positions, groups and
 * definitions wait in the shared parse state until an End call hands them to their container. A
 * block may be needed before its own End call arrives, so asking for an inner block creates the
 * blocks around it too. Most End calls also record a context, which decides where the options and
 * positions that follow belong, so calls must keep the order of the grammar's reductions.
 */
#include "CViewDocumentBuilder.h"

#include "CDef.h"
#include "CViewDocument.h"
#include "CViewGroup.h"
#include "CViewHotSpot.h"
#include "CViewParseState.h"
#include "CViewResponse.h"
#include "DefinitionText.h"
#include "Popup.h"
#include "ViewPictureLoader.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace {

// Clamps where a cast would wrap: 2147483647 + 10, computed in 64 bits, gives 2147483647.
int Saturated(qint64 value)
{
    return int(qBound(qint64(INT_MIN), value, qint64(INT_MAX)));
}

} // namespace

// The object being built, made in the block that holds it when first needed.
template <typename Object, typename Container>
Object* CViewDocumentBuilder::CurrentOrNew(Object*& current, Container container)
{
    // The container is asked for only when a new object is needed, and asking may create blocks in
    // turn. With nothing open, PortDefinition() makes the slot group, the slot definition, the
    // port group and then the port definition. The pointer is a reference into the parse state, so
    // the object is found again until an End method clears it.
    if (!current)
        current = new Object(m_document, container());
    return current;
}

// The parse state is held by reference, so the document must outlive the builder.
CViewDocumentBuilder::CViewDocumentBuilder(CViewDocument* document)
    : m_document(document)
    , m_state(document->ParseState())
{
}

void CViewDocumentBuilder::SetDebugMode(int mode)
{
    m_document->AppInfo().debugMode = mode;
}

void CViewDocumentBuilder::SetRetry(int count)
{
    m_document->AppInfo().retry = count;
}

void CViewDocumentBuilder::SetVersion(int version)
{
    CViewAppInfo& info = m_document->AppInfo();
    info.version = version;
    // Other versions leave both flags alone, so a flag given before the version stays set.
    if (version == 2) {
        info.useId = true;
        info.fullMenu = true;
    }
}

void CViewDocumentBuilder::SetVersionFlag(VersionFlag flag)
{
    CViewAppInfo& info = m_document->AppInfo();
    switch (flag) {
    case UseId:
        info.useId = true;
        break;
    case FullMenu:
        info.fullMenu = true;
        break;
    case NoConfirm:
        info.noConfirm = true;
        break;
    case NoTimeout:
        info.noTimeout = true;
        break;
    }
}

void CViewDocumentBuilder::SetAppName(const QByteArray& name)
{
    m_document->AppInfo().appName = DefinitionText::Unquoted(name);
}

void CViewDocumentBuilder::AddLibrary(int list, const QByteArray& library)
{
    CViewAppInfo& info = m_document->AppInfo();
    (list == 0 ? info.libraries : info.libraries32).append(DefinitionText::Raw(library));
}

void CViewDocumentBuilder::SetAbout(int number, const QByteArray& text)
{
    QStringList& about = m_document->AppInfo().about;
    // Numbers count from 1 and the list never grows: with three lines, 3 writes index 2 and 4 is
    // ignored.
    if (number >= 1 && number <= about.size())
        about[number - 1] = DefinitionText::Unquoted(text);
}

void CViewDocumentBuilder::AddCommand(const QByteArray& caption, int code, const QByteArray& first,
                                      const QByteArray& second, int number)
{
    auto* entry = new Popup(m_document, DefinitionText::Unquoted(caption), Popup::KindCommand, code);
    // The code decides which fields take the arguments, and those a branch does not read are
    // dropped; number survives only in the default branch.
    switch (code) {
    case Popup::CodeRun:
    case Popup::CodeWrun:
        entry->text2 = DefinitionText::Unquoted(first);
        entry->text3 = DefinitionText::Unquoted(second);
        break;
    case Popup::CodeMacro:
        entry->text4 = DefinitionText::Raw(first);
        break;
    case Popup::CodeSet:
    case Popup::CodeSetNow:
        entry->text5 = DefinitionText::Unquoted(first);
        entry->text6 = DefinitionText::Unquoted(second);
        break;
    case Popup::CodeRunDll:
        entry->text7 = DefinitionText::Unquoted(first);
        break;
    default:
        entry->text1 = DefinitionText::Unquoted(first);
        entry->number = number;
        break;
    }
    SetPending(entry);
}

void CViewDocumentBuilder::AddShortCommand(int code, const QByteArray& first, const QByteArray& second, int number)
{
    AddCommand(QByteArray(), code, first, second, number);
}

void CViewDocumentBuilder::AddSeparator()
{
    SetPending(new Popup(m_document, QStringLiteral("---"), Popup::KindSeparator, Popup::CodeNone));
}

void CViewDocumentBuilder::PushMenuEntry(bool firstInList)
{
    // With nothing pending the stack stays as it is. The firstInList mark is where PopEntriesInto
    // stops, so it must be set on exactly the entry that opens a list.
    if (Popup* entry = TakePendingEntry()) {
        entry->firstInList = firstInList;
        m_state.menuStack.append(entry);
    }
}

void CViewDocumentBuilder::SetPopupHasEntries(bool hasEntries)
{
    m_state.popupHasEntries = hasEntries;
}

void CViewDocumentBuilder::EndPopup(const QByteArray& caption)
{
    auto* popup = new Popup(m_document, DefinitionText::Unquoted(caption), Popup::KindPopup, Popup::CodeNone);
    // An empty popup must not pop: with A and B of the enclosing list on the stack, it would take
    // them as its own children.
    if (m_state.popupHasEntries)
        PopEntriesInto(popup);
    m_state.popupHasEntries = false;
    // The finished popup becomes the pending entry itself, so the next PushMenuEntry places it in
    // the enclosing list.
    SetPending(popup);
}

void CViewDocumentBuilder::EndMenuDefinition(const QByteArray& caption)
{
    auto* menu = new Popup(m_document, DefinitionText::Unquoted(caption), Popup::KindPopup, Popup::CodeNone);
    PopEntriesInto(menu);
    // The size before the append is the index the menu is about to get, so this must precede
    // AddMenuDefinition. EndMenus finds the menus of a caption through these places.
    m_state.menuPlaces[menu->caption].append(int(m_document->MenuDefinitions().size()));
    m_document->AddMenuDefinition(menu);
    m_state.context = CViewParseState::MenuDefinition;
}

void CViewDocumentBuilder::SetReadMethod(int method)
{
    m_document->Hub().SetReadMethod(method);
}

void CViewDocumentBuilder::SetChassisMap(int kind, const QByteArray& path)
{
    // An empty path is passed on as it is and not turned into a picture path.
    const QString picturePath =
        path.isEmpty() ? QString() : ViewPictureLoader::PicturePath(DefinitionText::Unquoted(path));
    m_document->Hub().SetChassis(kind, picturePath, m_document->Pictures().ChassisPicture(kind, picturePath));
}

void CViewDocumentBuilder::SetChassisNumbers(int width, int height)
{
    m_document->Hub().SetChassisNumbers(width, height);
}

void CViewDocumentBuilder::SetPollsPerSecond(int polls)
{
    m_document->Hub().SetPollsPerSecond(polls);
}

void CViewDocumentBuilder::SetRefreshInterval(int seconds)
{
    m_document->Hub().SetRefreshInterval(seconds);
}

void CViewDocumentBuilder::AddPrint(int x, int y, const QByteArray& text)
{
    OptionTarget()->AddPrintEntry(x, y, DefinitionText::Unquoted(text));
}

void CViewDocumentBuilder::AddPendingName(const QByteArray& name)
{
    // EndMenus and EndLoad both consume this list and clear it, so the names must arrive before
    // the End call they belong to.
    m_state.pendingNames.append(name);
}

void CViewDocumentBuilder::EndMenus()
{
    // Each name chooses one more menu definition of its caption, in the definitions' order.
    QHash<QString, int> wanted;
    for (const QByteArray& name : std::as_const(m_state.pendingNames))
        ++wanted[DefinitionText::Unquoted(name)];
    m_state.pendingNames.clear();
    QList<int> chosen;
    // If a caption has places 0, 3 and 5 and was named twice, 0 and 3 are chosen. Naming it more
    // often than it has definitions takes them all, and an unknown caption adds nothing.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        chosen += m_state.menuPlaces.value(it.key()).mid(0, it.value());
    // A QHash has no defined iteration order, so sorting the places restores file order.
    std::sort(chosen.begin(), chosen.end());
    CDef* target = OptionTarget();
    for (int place : std::as_const(chosen))
        target->AddMenuName(m_document->MenuDefinitions().at(place)->caption);
}

void CViewDocumentBuilder::EndLoad(const QByteArray& value)
{
    CDef* target = OptionTarget();
    const QString rawValue = DefinitionText::Raw(value);
    // Every collected name is bound to the same value, so two names give two bindings on one
    // target.
    for (const QByteArray& name : std::as_const(m_state.pendingNames))
        target->BindVariable(DefinitionText::Unquoted(name), rawValue);
    m_state.pendingNames.clear();
}

void CViewDocumentBuilder::SetSlotCount(int kind, int number, const QByteArray& text)
{
    SlotGroup()->SetCount(kind, number, DefinitionText::Raw(text));
}

void CViewDocumentBuilder::SetPortCount(int kind, int number, const QByteArray& text)
{
    PortGroup()->SetCount(kind, number, DefinitionText::Raw(text));
}

// Size, selection and bit fill a template that AddPosition copies, so they must be set before
// EndPosition or EndSequence, which reset it.
void CViewDocumentBuilder::SetSize(int width, int height)
{
    m_state.pendingPosition.width = width;
    m_state.pendingPosition.height = height;
}

void CViewDocumentBuilder::SetSelect(int x, int y, int width, int height)
{
    CViewPosition& position = m_state.pendingPosition;
    position.selectionGiven = true;
    position.selectionX = x;
    position.selectionY = y;
    position.selectionWidth = width;
    position.selectionHeight = height;
}

void CViewDocumentBuilder::SetBit(int number, int length)
{
    m_state.pendingPosition.bitNumber = number;
    m_state.pendingPosition.bitLength = length;
}

void CViewDocumentBuilder::SetSpace(int dx, int dy)
{
    m_state.sequenceDx = dx;
    m_state.sequenceDy = dy;
}

bool CViewDocumentBuilder::SetCount(int count)
{
    // The count is stored even when refused, so the caller has to stop on false. Zero or a
    // negative count passes and makes EndSequence add nothing.
    m_state.sequenceCount = count;
    return count <= MaxSequenceCount;
}

void CViewDocumentBuilder::SetStep(int step)
{
    m_state.sequenceStep = step;
}

bool CViewDocumentBuilder::EndPosition(int number, int x, int y)
{
    // Index 0 cancels step and spacing, so a single position stands exactly where it was given.
    const bool added = AddPosition(number, x, y, 0);
    // The reset also runs after a refusal; otherwise the next position would inherit this one's
    // step, spacing, size and selection.
    m_state.sequenceStep = 1;
    m_state.sequenceCount = 0;
    m_state.sequenceDx = 0;
    m_state.sequenceDy = 0;
    m_state.pendingPosition = CViewPosition();
    return added;
}

bool CViewDocumentBuilder::EndSequence(int number, int x, int y)
{
    bool added = true;
    // Stops at the first refusal; the positions already added stay in their group.
    for (int i = 0; added && i < m_state.sequenceCount; ++i)
        added = AddPosition(number, x, y, i);
    m_state.sequenceStep = 1;
    m_state.sequenceCount = 0;
    m_state.sequenceDx = 0;
    m_state.sequenceDy = 0;
    m_state.pendingPosition = CViewPosition();
    return added;
}

bool CViewDocumentBuilder::AddPosition(int number, int x, int y, int index)
{
    // The limit is tested before anything is allocated, and the counter runs on across groups and
    // sequences.
    if (m_state.positionCount >= MaxPositions)
        return false;
    ++m_state.positionCount;
    auto* position = new CViewPosition(m_state.pendingPosition);
    // The products are formed in 64 bits so that they cannot overflow before clamping. For number
    // 1, step 2, x 10 and dx 20, index 3 gives number 7 and x 70.
    const qint64 dx = qint64(index) * m_state.sequenceDx;
    const qint64 dy = qint64(index) * m_state.sequenceDy;
    position->number = Saturated(number + qint64(index) * m_state.sequenceStep);
    position->x = Saturated(x + dx);
    position->y = Saturated(y + dy);
    // A selection with an area moves along with its copy; one without keeps the coordinates it was
    // given.
    if (position->selectionWidth > 0 && position->selectionHeight > 0) {
        position->selectionX = Saturated(position->selectionX + dx);
        position->selectionY = Saturated(position->selectionY + dy);
    }
    PositionTarget()->AddPosition(position);
    return true;
}

void CViewDocumentBuilder::EndSlotPositions()
{
    m_state.context = CViewParseState::SlotPositions;
}

void CViewDocumentBuilder::EndPortPositions()
{
    m_state.context = CViewParseState::PortPositions;
}

void CViewDocumentBuilder::EndVariablePositions()
{
    m_state.context = CViewParseState::VariablePositions;
}

void CViewDocumentBuilder::AddResponseValue(const QString& value)
{
    PendingResponse()->values.append(value);
}

void CViewDocumentBuilder::AddResponseText(const QByteArray& value)
{
    AddResponseValue(DefinitionText::Unquoted(value));
}

void CViewDocumentBuilder::SetResponseBitmap(const QByteArray& path)
{
    CViewResponse* response = PendingResponse();
    response->picturePath = ViewPictureLoader::PicturePath(DefinitionText::Unquoted(path));
    response->picture = m_document->Pictures().ResponsePicture(response->picturePath);
}

void CViewDocumentBuilder::SetResponseColour(const QByteArray& colour)
{
    CViewResponse* response = PendingResponse();
    response->colourText = DefinitionText::Unquoted(colour);
    // A colour and a bitmap fill the same picture field, so the later of the two is kept.
    response->picture = ViewPictureLoader::ColourPicture(response->colourText);
}

void CViewDocumentBuilder::EndSlotResponse(const QByteArray& definitionName)
{
    // Creates an empty response if neither value nor picture came before, so the group is never
    // handed null.
    PendingResponse()->definitionName = DefinitionText::Unquoted(definitionName);
    SlotGroup()->AddResponse(TakePendingResponse());
}

void CViewDocumentBuilder::EndPortResponse(const QByteArray& definitionName)
{
    PendingResponse()->definitionName = DefinitionText::Unquoted(definitionName);
    PortGroup()->AddResponse(TakePendingResponse());
}

void CViewDocumentBuilder::EndVariableAction(const QByteArray& picturePath)
{
    SetResponseBitmap(picturePath);
    VariableGroup()->AddResponse(TakePendingResponse());
    m_state.context = CViewParseState::VariablePicture;
}

void CViewDocumentBuilder::EndSlotType(const QByteArray& selector)
{
    SlotGroup()->SetSelector(DefinitionText::Raw(selector), CViewGroup::SelectorSlot);
    // From here options go to the slot definition and positions to its port group.
    m_state.context = CViewParseState::SlotType;
}

void CViewDocumentBuilder::EndPortType(const QByteArray& selector)
{
    PortGroup()->SetSelector(DefinitionText::Raw(selector), CViewGroup::SelectorPort);
    m_state.context = CViewParseState::PortTypeOrVariable;
}

void CViewDocumentBuilder::EndVariable(const QByteArray& selector)
{
    CViewGroup* group = VariableGroup();
    group->SetSelector(DefinitionText::Raw(selector), CViewGroup::SelectorVariable);
    // Clearing the pointer before the hand-over lets the next variable start a fresh group in the
    // same port definition.
    m_state.variableGroup = nullptr;
    PortDefinition()->AddGroup(group);
    m_state.context = CViewParseState::PortTypeOrVariable;
}

void CViewDocumentBuilder::AddHotSpot(int x, int y, int width, int height)
{
    // The command is null when no entry was pending, and the spot is recorded all the same.
    auto* hotSpot = new CViewHotSpot{Qt::LeftButton, QRect(), TakePendingEntry(), SlotDefinition()};
    if (hotSpot->command)
        hotSpot->command->owner = hotSpot->owner;
    // The rectangle is built from two inclusive corners, hence the minus one: x 10 and width 5 end
    // at 14.
    if (width > 0 && height > 0) {
        // A file may give a size that runs past the coordinates' range: the spot ends there.
        hotSpot->rect =
            QRect(QPoint(x, y), QPoint(Saturated(qint64(x) + width - 1), Saturated(qint64(y) + height - 1)));
        m_document->AddHotSpot(hotSpot);
    } else {
        m_document->AddMouseCommand(hotSpot);
    }
}

void CViewDocumentBuilder::AddMouseCommand(Qt::MouseButton button)
{
    // The owner is the port definition here, whereas a hot spot belongs to the slot definition.
    auto* command = new CViewHotSpot{button, QRect(), TakePendingEntry(), PortDefinition()};
    if (command->command)
        command->command->owner = command->owner;
    m_document->AddMouseCommand(command);
}

void CViewDocumentBuilder::EndPortDefinition(const QByteArray& name)
{
    CDef* definition = PortDefinition();
    // The name must be set before AddDefinition, which files the definition under it.
    definition->SetName(DefinitionText::Unquoted(name));
    m_state.portDefinition = nullptr;
    PortGroup()->AddDefinition(definition);
    m_state.context = CViewParseState::PortDefinition;
}

void CViewDocumentBuilder::EndPortGroup()
{
    CViewGroup* group = PortGroup();
    m_state.portGroup = nullptr;
    SlotDefinition()->AddGroup(group);
    m_state.context = CViewParseState::PortGroup;
}

void CViewDocumentBuilder::EndSlotDefinition(const QByteArray& name)
{
    CDef* definition = SlotDefinition();
    definition->SetName(DefinitionText::Unquoted(name));
    m_state.slotDefinition = nullptr;
    SlotGroup()->AddDefinition(definition);
    m_state.context = CViewParseState::SlotDefinition;
}

void CViewDocumentBuilder::EndSlotGroup()
{
    CViewGroup* group = SlotGroup();
    m_state.slotGroup = nullptr;
    m_document->Hub().AddGroup(group);
    m_state.context = CViewParseState::SlotGroup;
}

CViewGroup* CViewDocumentBuilder::SlotGroup()
{
    // The hub exists from the start, so the chain of blocks made on demand ends here.
    return CurrentOrNew(m_state.slotGroup, [this] { return &m_document->Hub(); });
}

CDef* CViewDocumentBuilder::SlotDefinition()
{
    return CurrentOrNew(m_state.slotDefinition, [this] { return SlotGroup(); });
}

CViewGroup* CViewDocumentBuilder::PortGroup()
{
    return CurrentOrNew(m_state.portGroup, [this] { return SlotDefinition(); });
}

CDef* CViewDocumentBuilder::PortDefinition()
{
    return CurrentOrNew(m_state.portDefinition, [this] { return PortGroup(); });
}

CViewGroup* CViewDocumentBuilder::VariableGroup()
{
    return CurrentOrNew(m_state.variableGroup, [this] { return PortDefinition(); });
}

CDef* CViewDocumentBuilder::OptionTarget()
{
    // The context names the construct completed last. After EndSlotDefinition the pointer is
    // already cleared, so an option that follows opens the next slot definition.
    switch (m_state.context) {
    case CViewParseState::SlotType:
    case CViewParseState::SlotDefinition:
        return SlotDefinition();
    case CViewParseState::PortTypeOrVariable:
    case CViewParseState::PortDefinition:
        return PortDefinition();
    default:
        return &m_document->Hub();
    }
}

CViewGroup* CViewDocumentBuilder::PositionTarget()
{
    switch (m_state.context) {
    case CViewParseState::SlotType:
    case CViewParseState::SlotDefinition:
    // A completed port group leads here too, so positions after it open another port group in the
    // same slot definition.
    case CViewParseState::PortGroup:
        return PortGroup();
    case CViewParseState::PortTypeOrVariable:
    case CViewParseState::PortDefinition:
        return VariableGroup();
    default:
        return SlotGroup();
    }
}

void CViewDocumentBuilder::PopEntriesInto(Popup* popup)
{
    // Taking from the end and prepending keeps file order. With A (first), B, C (first) and D
    // stacked, the popup gets C and D, while A and B wait for the outer list.
    while (!m_state.menuStack.isEmpty()) {
        Popup* entry = m_state.menuStack.takeLast();
        entry->parent = popup;
        popup->children.prepend(entry);
        if (entry->firstInList)
            break;
    }
}

Popup* CViewDocumentBuilder::TakePendingEntry()
{
    Popup* entry = m_state.pendingEntry;
    m_state.pendingEntry = nullptr;
    return entry;
}

void CViewDocumentBuilder::SetPending(Popup* entry)
{
    // An entry that nobody took is still owned here and would leak if merely overwritten.
    delete m_state.pendingEntry;
    m_state.pendingEntry = entry;
}

CViewResponse* CViewDocumentBuilder::PendingResponse()
{
    if (!m_state.pendingResponse)
        m_state.pendingResponse = new CViewResponse;
    return m_state.pendingResponse;
}

CViewResponse* CViewDocumentBuilder::TakePendingResponse()
{
    CViewResponse* response = PendingResponse();
    m_state.pendingResponse = nullptr;
    return response;
}
