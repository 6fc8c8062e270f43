#pragma once

#include "CHubDef.h"
#include "CViewAppInfo.h"
#include "CViewParseState.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CDef;
class CViewVariable;
class IKernel;
class IViewHost;
class ViewPictureLoader;
struct CViewHotSpot;
struct Popup;

// One device-view definition file parsed for one device, with the state the running view
// needs. Owns the hub definition, the menu definitions, the hot spots, the mouse commands
// and the variables. GUI thread only.
class CViewDocument
{
public:
    explicit CViewDocument(IViewHost* host);
    // Also stops being the parser's current document.
    ~CViewDocument();
    CViewDocument(const CViewDocument&) = delete;
    CViewDocument& operator=(const CViewDocument&) = delete;

    IViewHost* Host() const { return m_host; }
    // Null without a host or kernel.
    IKernel* Kernel() const;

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

    // Variable spec to variable, in spec order.
    const QMap<QString, CViewVariable*>& Variables() const { return m_variables; }
    // Empty when the document has no variable of that spec.
    QString VariableValue(const QString& spec) const;
    // True when there is no such variable.
    bool VariableFailed(const QString& spec) const;
    // False when there is no such variable.
    bool VariableChanged(const QString& spec) const;
    void AddVariable(const QString& spec);

    // The dotted OID of a name spec "MODULE|name.index": the MIB database's OID of the name
    // (its first letter lower-cased) followed by the index part; the index part alone for a
    // name the database does not know.
    QString ResolveName(const QString& spec) const;
    // The OIDs of the standard definitions group that the spec's name names, resolved in
    // the spec's module; empty when the file or the group is missing.
    QStringList StandardVariables(const QString& spec) const;
    // Fills "$name" references with the values that the definition, or the nearest
    // definition above it, binds. Ends at a reference without name or binding, after 1000
    // rounds, or before the text would grow beyond 65536 characters, leaving the rest as is.
    QString SubstituteVariables(QString text, const CDef* definition) const;

private:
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
};
