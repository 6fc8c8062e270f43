#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class CDef;
class CViewDocument;
class QMenu;
class QWidget;

// One menu entry of a definition file: a popup with children, a separator or a command.
struct Popup
{
    Q_DECLARE_TR_FUNCTIONS(Popup)

public:
    enum Kind
    {
        KindPopup = 0,
        KindSeparator = 1,
        KindCommand = 2
    };
    enum Code
    {
        CodeNone = 0,
        CodeGraph = 1,
        CodeChart = 2,
        CodeTable = 3,
        CodeList = 4,
        CodeEdit = 5,
        CodeHistory = 6,
        CodeRun = 7,
        CodeWrun = 8,
        CodeMacro = 9,
        CodeSet = 10,
        CodeSetNow = 11,
        CodeRunDll = 12,
    };

    Popup(CViewDocument* document, const QString& caption, int kind, int code);
    // Deletes the children.
    ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    // For a menu definition: one menu per child, titled with its caption, parented to parent.
    void BuildMenus(QList<QMenu*>* out, QWidget* parent) const;
    // Adds the children to the menu: popups as submenus, separators, commands as actions.
    // What it adds belongs to the menu.
    void FillMenu(QMenu* menu) const;
    // Runs a command entry: the device SNMP dialog for TABLE, LIST and EDIT, a write for SET
    // and SETNOW, a notice for the commands still to come; nothing for other entries. The
    // entry and its document may be gone once a box or dialog of the command has run.
    void Execute();
    // The text with the selected element's slot and port numbers and the owner's variables.
    QString Substitute(const QString& text) const;

    // "---" for a separator; empty for hot-spot and mouse commands.
    QString caption;
    int kind;
    int code;
    // GRAPH, CHART, TABLE, LIST, EDIT, HISTORY: the OID text.
    QString text1;
    // RUN, WRUN.
    QString text2;
    QString text3;
    // MACRO, as written with its quotes.
    QString text4;
    // SET, SETNOW: target and value.
    QString text5;
    QString text6;
    // GRAPH, CHART, TABLE, LIST; 0 when absent.
    int number = 0;
    // RUNDLL.
    QString text7;
    Popup* parent = nullptr;
    QList<Popup*> children;
    // The definition of a HOTSPOT or MOUSE command; none for menu entries.
    CDef* owner = nullptr;
    CViewDocument* document;
    // Parse-time mark: the entry starts a list of entries.
    bool firstInList = false;
};
