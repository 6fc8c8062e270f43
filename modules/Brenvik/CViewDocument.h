#pragma once

#include "CHubDef.h"
#include "CViewAppInfo.h"
#include "CViewParseState.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

class CDef;
class CViewVariable;
class IKernel;
class IViewHost;
class QMenu;
class ViewPictureLoader;
struct CViewElement;
struct CViewHotSpot;
struct Popup;

// One device-view definition file parsed for one device, with the state the running view
// needs. Owns the hub definition, the menu definitions, the hot spots, the mouse commands,
// the placed elements and the variables; the menus built from the menu definitions belong
// to the window. GUI thread only: SNMP results reach it through the window's slots.
class CViewDocument
{
public:
    // Bound on the positions that laying out a file may visit: a definition shown at every
    // position of every group above it multiplies them.
    static constexpr int MaxLayoutSteps = 65536;

    explicit CViewDocument(IViewHost* host);
    // Also stops being the parser's current document.
    ~CViewDocument();
    CViewDocument(const CViewDocument&) = delete;
    CViewDocument& operator=(const CViewDocument&) = delete;

    IViewHost* Host() const { return m_host; }
    // Null without a host or kernel.
    IKernel* Kernel() const;
    // The device's stored value of the OID, through the items container; null when the
    // device or the value is absent.
    QVariant DeviceProperty(const QString& oid) const;

    // Completes a parsed file for the host's device: the predefined variables, the polled
    // variables, the layout, the menus, the poll order and the window title. False when the
    // layout went beyond MaxLayoutSteps; the document is then not to be shown.
    bool FinishLoad();

    CViewParseState& ParseState() { return m_parse; }
    CViewAppInfo& AppInfo() { return m_appInfo; }
    const CViewAppInfo& AppInfo() const { return m_appInfo; }
    CHubDef& Hub() { return m_hub; }
    const CHubDef& Hub() const { return m_hub; }

    // The absolute folder of the definition file followed by "/"; set before parsing.
    QString DefinitionFolder() const { return m_definitionFolder; }
    void SetDefinitionFolder(const QString& folder) { m_definitionFolder = folder; }
    // The pictures of this file, confined to its folder's and the hub-names folder's trees.
    ViewPictureLoader Pictures() const;
    // Writes go without confirmation only when the file asks for it (NOCONFIRM) and lies in
    // the program folder's hubview tree: the hub-names folder of a loaded configuration, or
    // a file opened from anywhere, is outside input and cannot waive the question.
    bool WritesUnconfirmed() const;

    // One popup tree per MENUDEF, in file order; takes the popup.
    const QList<Popup*>& MenuDefinitions() const { return m_menuDefinitions; }
    void AddMenuDefinition(Popup* menu) { m_menuDefinitions.append(menu); }
    // HOTSPOTs with a positive size; takes the record and its command.
    const QList<CViewHotSpot*>& HotSpots() const { return m_hotSpots; }
    void AddHotSpot(CViewHotSpot* hotSpot) { m_hotSpots.append(hotSpot); }
    // MOUSE bindings and HOTSPOTs without a positive size; takes the record and its command.
    const QList<CViewHotSpot*>& MouseCommands() const { return m_mouseCommands; }
    void AddMouseCommand(CViewHotSpot* command) { m_mouseCommands.append(command); }
    // The unplaced mouse commands owned by the definition, in list order.
    QList<CViewHotSpot*> MouseCommandsOf(const CDef* definition) const;
    // Copies placed at drawn elements; they share the command of their original.
    const QList<CViewHotSpot*>& PlacedMouseCommands() const { return m_placedMouseCommands; }
    void AddPlacedMouseCommand(CViewHotSpot* command) { m_placedMouseCommands.append(command); }
    void ClearPlacedMouseCommands();

    // Made by the layout, in layout order; takes the element.
    const QList<CViewElement*>& PlacedElements() const { return m_placedElements; }
    void AddPlacedElement(CViewElement* element) { m_placedElements.append(element); }
    // Counts one position visited by the layout; false once MaxLayoutSteps were taken.
    bool TakeLayoutStep();
    // Chosen by the last press on the chassis; null when none.
    CViewElement* SelectedElement() const { return m_selectedElement; }

    // Every menu built from the menu definitions, and those of each caption (the last
    // menu definition of a caption wins).
    const QList<QMenu*>& BuiltMenus() const { return m_builtMenus; }
    const QMap<QString, QList<QMenu*>>& Menus() const { return m_menus; }

    // Selects the last placed element containing the point and shows the switched menus
    // that the definition shown there names.
    void OnChassisPress(QPoint point, int button);
    // Has the host run the command of the last hot spot, else of the last placed mouse
    // command, of the button containing the point.
    void OnChassisDoubleClick(QPoint point, int button);

    // Asks the device for the next variable in reference order, one per call, round after round.
    void PollStep();
    // Null before the first poll step and after a step without variables.
    CViewVariable* PolledVariable() const { return m_polledVariable; }
    // A read of the device ended: the polled variable takes its value or fails; a device
    // that does not answer brings up the question unless NOTIMEOUT is set.
    void OnReadDone(quint64 uid, int result);
    void OnWriteDone(quint64 uid, int result);
    // A trap variable was stored: the first variable of that OID takes it.
    void OnTrap(quint64 uid, const QString& oid);
    // Held while a repaint runs and while a double click looks up the mouse commands.
    QMutex& PaintLock() { return m_paintLock; }

    // Variable reference to variable, in reference order.
    const QMap<QString, CViewVariable*>& Variables() const { return m_variables; }
    // Empty when the document has no variable of that reference.
    QString VariableValue(const QString& reference) const;
    // True when there is no such variable.
    bool VariableFailed(const QString& reference) const;
    // False when there is no such variable.
    bool VariableChanged(const QString& reference) const;
    void AddVariable(const QString& reference);

    // The dotted OID of a name reference "MODULE|name.index": the MIB database's OID of the name
    // (its first letter lower-cased) followed by the index part; the index part alone for a
    // name the database does not know.
    QString ResolveName(const QString& reference) const;
    // The OIDs of the standard definitions group that the reference's name names, resolved in
    // the reference's module; empty when the file or the group is missing.
    QStringList StandardVariables(const QString& reference) const;
    // Fills "$name" references with the values that the definition, or the nearest
    // definition above it, binds. Ends at a reference without name or binding, after 1000
    // rounds, or before the text would grow beyond 65536 characters, leaving the rest as is.
    QString SubstituteVariables(QString text, const CDef* definition) const;

private:
    // The predefined variables on the hub, each a literal unless the file bound the name.
    void DefinePredefinedVariables();

    IViewHost* m_host;
    CViewAppInfo m_appInfo;
    CHubDef m_hub;
    // Destroyed before the hub.
    CViewParseState m_parse;
    QString m_definitionFolder;
    QList<Popup*> m_menuDefinitions;
    QList<CViewHotSpot*> m_hotSpots;
    QList<CViewHotSpot*> m_mouseCommands;
    QList<CViewHotSpot*> m_placedMouseCommands;
    QMap<QString, CViewVariable*> m_variables;
    QList<CViewElement*> m_placedElements;
    CViewElement* m_selectedElement = nullptr;
    int m_layoutSteps = 0;
    QList<QMenu*> m_builtMenus;
    QMap<QString, QList<QMenu*>> m_menus;
    // The variables as loading left them, polled in turn from m_pollNext.
    QList<CViewVariable*> m_pollOrder;
    qsizetype m_pollNext = 0;
    CViewVariable* m_polledVariable = nullptr;
    QMutex m_pollLock;
    QMutex m_paintLock;
};
