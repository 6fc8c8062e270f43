#pragma once

#include <QList>
#include <QString>

class CDef;
class CViewDocument;

// One menu entry of a definition file: a popup with children, a separator or a command.
struct Popup
{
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
