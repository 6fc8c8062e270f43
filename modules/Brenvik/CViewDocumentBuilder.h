#pragma once

#include <QByteArray>
#include <QString>
#include <Qt>

class CDef;
class CViewDocument;
class CViewGroup;
struct CViewParseState;
struct CViewResponse;
struct Popup;

// The construction steps of a device-view document, one per action of the definition
// grammar. Strings arrive raw (CP1251 bytes with their delimiters). Inner constructs are
// completed before the constructs that hold them, so the objects being built wait in the
// document's parse state until their container completes.
class CViewDocumentBuilder
{
public:
    enum VersionFlag
    {
        UseId,
        FullMenu,
        NoConfirm,
        NoTimeout
    };
    // More would exhaust memory: the parse fails as "memory exhausted".
    static constexpr int MaxSequenceCount = 4096;
    static constexpr int MaxPositions = 65536;

    explicit CViewDocumentBuilder(CViewDocument* document);

    void SetDebugMode(int mode);
    void SetRetry(int count);
    void SetVersion(int version);
    void SetVersionFlag(VersionFlag flag);
    void SetAppName(const QByteArray& name);
    // list 0 LOADDLL, 1 LOADDLL32.
    void AddLibrary(int list, const QByteArray& library);
    void SetAbout(int number, const QByteArray& text);

    // A command of a POPUP (with its caption) or of a HOTSPOT or MOUSE (without); it becomes
    // the pending entry.
    void AddCommand(const QByteArray& caption, int code, const QByteArray& first, const QByteArray& second, int number);
    void AddShortCommand(int code, const QByteArray& first, const QByteArray& second, int number);
    void AddSeparator();
    // The pending entry joins the list of entries being collected.
    void PushMenuEntry(bool firstInList);
    void SetPopupHasEntries(bool hasEntries);
    void EndPopup(const QByteArray& caption);
    void EndMenuDefinition(const QByteArray& caption);

    void SetReadMethod(int method);
    // kind of CHubDef; path only for a bitmap.
    void SetChassisMap(int kind, const QByteArray& path);
    void SetChassisNumbers(int width, int height);
    void SetPollsPerSecond(int polls);
    void SetRefreshInterval(int seconds);
    void AddPrint(int x, int y, const QByteArray& text);
    void AddPendingName(const QByteArray& name);
    void EndMenus();
    void EndLoad(const QByteArray& value);

    void SetSlotCount(int kind, int number, const QByteArray& text);
    void SetPortCount(int kind, int number, const QByteArray& text);
    void SetSize(int width, int height);
    void SetSelect(int x, int y, int width, int height);
    void SetBit(int number, int length);
    void SetSpace(int dx, int dy);
    // False above MaxSequenceCount.
    bool SetCount(int count);
    void SetStep(int step);
    // False beyond MaxPositions positions in the file.
    bool EndPosition(int number, int x, int y);
    bool EndSequence(int number, int x, int y);
    void EndSlotPositions();
    void EndPortPositions();
    void EndVariablePositions();

    void AddResponseValue(const QString& value);
    void AddResponseText(const QByteArray& value);
    void SetResponseBitmap(const QByteArray& path);
    void SetResponseColour(const QByteArray& colour);
    void EndSlotResponse(const QByteArray& definitionName);
    void EndPortResponse(const QByteArray& definitionName);
    void EndVariableAction(const QByteArray& picturePath);
    void EndSlotType(const QByteArray& selector);
    void EndPortType(const QByteArray& selector);
    void EndVariable(const QByteArray& selector);

    void AddHotSpot(int x, int y, int width, int height);
    void AddMouseCommand(Qt::MouseButton button);

    void EndPortDefinition(const QByteArray& name);
    void EndPortGroup();
    void EndSlotDefinition(const QByteArray& name);
    void EndSlotGroup();

private:
    // The objects being built, made when first needed.
    template <typename Object, typename Container>
    Object* CurrentOrNew(Object*& current, Container container);
    CViewGroup* SlotGroup();
    CDef* SlotDefinition();
    CViewGroup* PortGroup();
    CDef* PortDefinition();
    CViewGroup* VariableGroup();
    // The definition or group in whose block an option or a position stands.
    CDef* OptionTarget();
    CViewGroup* PositionTarget();
    void PopEntriesInto(Popup* popup);
    Popup* TakePendingEntry();
    void SetPending(Popup* entry);
    bool AddPosition(int number, int x, int y, int index);
    CViewResponse* PendingResponse();
    CViewResponse* TakePendingResponse();

    CViewDocument* m_document;
    CViewParseState& m_state;
};
