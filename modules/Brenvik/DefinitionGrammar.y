/* The grammar of device-view definition files and the document changes of its constructs. */

%code requires {
class QByteArray;
}

%code provides {
int yylex();
void yyerror(const char* message);
}

%code {
#include <QByteArray>

#include "CHubDef.h"
#include "CViewDocumentBuilder.h"
#include "CViewGroup.h"
#include "DefinitionParser.h"
#include "Popup.h"

#include <utility>

namespace {

CViewDocumentBuilder Build()
{
    return CViewDocumentBuilder(DefinitionParser::CurrentDocument());
}

// An action owns the strings it is given.
QByteArray Take(QByteArray* bytes)
{
    QByteArray taken = std::move(*bytes);
    delete bytes;
    return taken;
}

} // namespace
}

%define parse.error verbose

/* Trivial semantic values: in C++ the skeleton grows its stack only for these. */
%union {
    int number;
    QByteArray* bytes;
}

%token YYEOF 0 "$end"
%token <number> NUMBER
%token CHAR_
%token <bytes> SQSTRING DQSTRING
%token LBRACKET RBRACKET DEBUG_ ALIVE BOTH VERSION USEID FULLMENU NOCONFIRM NOTIMEOUT RETRY
%token LOADDLL LOADDLL32 APPNAME ABOUT INCLUDE MENUDEF POPUP SEPARATOR GRAPH CHART TABLE EDIT
%token LIST HISTORY RUN WRUN MACRO SET SETNOW RUNDLL HUBDEF USEGET USENEXT CHASSIS HORIZONTAL
%token VERTICAL BITMAP_ POLLPERSEC POLLINT MENUS LOAD PRINT SLOTGROUP NUMSLOTS COUNT STEP SLOTPOS
%token SLOTTYPE USES SLOTDEF COLOR DEFAULT FAIL HOTSPOT AT SIZE_ SELECT BIT LENGTH SEQUENCE SPACE
%token PORTGROUP NUMPORTS PORTPOS PORTTYPE PORTDEF MOUSE LEFT RIGHT CENTER VAR VARPOS CHANGE

%type <bytes> string

/* Frees the strings that a failed parse drops. */
%destructor { delete $$; } <bytes>

%start korvid

%%

korvid: optionals menudefs hubdef ;

optionals: %empty
    | optionals optional ;

optional: debug | version | loaddll | appname | retry | about | include ;

debug: DEBUG_ ALIVE { Build().SetDebugMode(1); }
    | DEBUG_ BOTH { Build().SetDebugMode(2); } ;

retry: RETRY NUMBER { Build().SetRetry($2); } ;

version: VERSION NUMBER { Build().SetVersion($2); }
    | VERSION USEID { Build().SetVersionFlag(CViewDocumentBuilder::UseId); }
    | VERSION FULLMENU { Build().SetVersionFlag(CViewDocumentBuilder::FullMenu); }
    | VERSION NOCONFIRM { Build().SetVersionFlag(CViewDocumentBuilder::NoConfirm); }
    | VERSION NOTIMEOUT { Build().SetVersionFlag(CViewDocumentBuilder::NoTimeout); } ;

appname: APPNAME string { Build().SetAppName(Take($2)); } ;

loaddll: LOADDLL string { Build().AddLibrary(0, Take($2)); }
    | LOADDLL32 string { Build().AddLibrary(1, Take($2)); } ;

about: ABOUT NUMBER string { Build().SetAbout($2, Take($3)); } ;

include: INCLUDE string { delete $2; } ;

string: DQSTRING { $$ = $1; }
    | SQSTRING { $$ = $1; } ;

menudefs: %empty
    | menudefcontent ;

menudefcontent: menudef
    | menudefcontent menudef ;

menudef: MENUDEF string LBRACKET purepopups RBRACKET { Build().EndMenuDefinition(Take($2)); } ;

purepopups: purepopup { Build().PushMenuEntry(true); }
    | purepopups purepopup { Build().PushMenuEntry(false); } ;

purepopup: POPUP string LBRACKET popupscontent RBRACKET { Build().EndPopup(Take($2)); } ;

popupscontent: %empty { Build().SetPopupHasEntries(false); }
    | popups { Build().SetPopupHasEntries(true); } ;

popups: popup { Build().PushMenuEntry(true); }
    | popups popup { Build().PushMenuEntry(false); } ;

popup: purepopup
    | menucommand
    | SEPARATOR { Build().AddSeparator(); } ;

menucommand: GRAPH string string { Build().AddCommand(Take($2), Popup::CodeGraph, Take($3), {}, 0); }
    | GRAPH string string NUMBER { Build().AddCommand(Take($2), Popup::CodeGraph, Take($3), {}, $4); }
    | CHART string string { Build().AddCommand(Take($2), Popup::CodeChart, Take($3), {}, 0); }
    | CHART string string NUMBER { Build().AddCommand(Take($2), Popup::CodeChart, Take($3), {}, $4); }
    | TABLE string string { Build().AddCommand(Take($2), Popup::CodeTable, Take($3), {}, 0); }
    | TABLE string string NUMBER { Build().AddCommand(Take($2), Popup::CodeTable, Take($3), {}, $4); }
    | LIST string string { Build().AddCommand(Take($2), Popup::CodeList, Take($3), {}, 0); }
    | LIST string string NUMBER { Build().AddCommand(Take($2), Popup::CodeList, Take($3), {}, $4); }
    | EDIT string string { Build().AddCommand(Take($2), Popup::CodeEdit, Take($3), {}, 0); }
    | HISTORY string string { Build().AddCommand(Take($2), Popup::CodeHistory, Take($3), {}, 0); }
    | RUN string string string { Build().AddCommand(Take($2), Popup::CodeRun, Take($3), Take($4), 0); }
    | WRUN string string string { Build().AddCommand(Take($2), Popup::CodeWrun, Take($3), Take($4), 0); }
    | MACRO string string { Build().AddCommand(Take($2), Popup::CodeMacro, Take($3), {}, 0); }
    | SET string string string { Build().AddCommand(Take($2), Popup::CodeSet, Take($3), Take($4), 0); }
    | SETNOW string string string { Build().AddCommand(Take($2), Popup::CodeSetNow, Take($3), Take($4), 0); }
    | RUNDLL string string { Build().AddCommand(Take($2), Popup::CodeRunDll, Take($3), {}, 0); } ;

/* The window finishes the document once the whole file is accepted: the hub block is
   reduced before the next token is read, and a token after it still refuses the file. */
hubdef: HUBDEF LBRACKET huboptions slotgroups RBRACKET ;

huboptions: %empty
    | huboptions huboption ;

huboption: usegettype
    | chassis
    | load
    | print
    | menus
    | POLLPERSEC NUMBER { Build().SetPollsPerSecond($2); }
    | POLLINT NUMBER { Build().SetRefreshInterval($2); } ;

usegettype: USEGET { Build().SetReadMethod(0); }
    | USENEXT { Build().SetReadMethod(1); } ;

chassis: CHASSIS chassismap { Build().SetChassisNumbers(0, 0); }
    | CHASSIS NUMBER NUMBER chassismap { Build().SetChassisNumbers($2, $3); } ;

chassismap: %empty { Build().SetChassisMap(CHubDef::ChassisNone, {}); }
    | HORIZONTAL { Build().SetChassisMap(CHubDef::ChassisHorizontal, {}); }
    | VERTICAL { Build().SetChassisMap(CHubDef::ChassisVertical, {}); }
    | BITMAP_ string { Build().SetChassisMap(CHubDef::ChassisBitmap, Take($2)); } ;

print: PRINT NUMBER NUMBER string { Build().AddPrint($2, $3, Take($4)); } ;

menus: MENUS LBRACKET menulist RBRACKET { Build().EndMenus(); } ;

menulist: string { Build().AddPendingName(Take($1)); }
    | menulist string { Build().AddPendingName(Take($2)); } ;

load: LOAD string varlist { Build().EndLoad(Take($2)); } ;

varlist: string { Build().AddPendingName(Take($1)); }
    | varlist string { Build().AddPendingName(Take($2)); } ;

slotgroups: slotgroup
    | slotgroups slotgroup ;

slotgroup: SLOTGROUP LBRACKET numslots slotpos slottype slotdefs RBRACKET { Build().EndSlotGroup(); } ;

numslots: %empty
    | NUMSLOTS NUMBER { Build().SetSlotCount(CViewGroup::DeclaredNumber, $2, {}); }
    | NUMSLOTS string { Build().SetSlotCount(CViewGroup::DeclaredText, 0, Take($2)); }
    | NUMSLOTS COUNT string { Build().SetSlotCount(CViewGroup::DeclaredCountText, 0, Take($3)); } ;

slotpos: SLOTPOS LBRACKET positions RBRACKET { Build().EndSlotPositions(); } ;

positions: position
    | positions position ;

position: NUMBER AT NUMBER NUMBER posopts { if (!Build().EndPosition($1, $3, $4)) YYNOMEM; }
    | SEQUENCE LBRACKET NUMBER AT NUMBER NUMBER sequenceopts RBRACKET
        { if (!Build().EndSequence($3, $5, $6)) YYNOMEM; } ;

posopts: %empty
    | posopts posopt ;

posopt: size | select | bit ;

sequenceopts: %empty
    | sequenceopts sequenceopt ;

sequenceopt: size | space | count | step | select | bit ;

space: SPACE NUMBER NUMBER { Build().SetSpace($2, $3); } ;

count: COUNT NUMBER { if (!Build().SetCount($2)) YYNOMEM; } ;

size: SIZE_ NUMBER NUMBER { Build().SetSize($2, $3); } ;

step: STEP NUMBER { Build().SetStep($2); } ;

select: SELECT NUMBER NUMBER SIZE_ NUMBER NUMBER { Build().SetSelect($2, $3, $5, $6); } ;

bit: BIT NUMBER LENGTH NUMBER { Build().SetBit($2, $4); } ;

slottype: SLOTTYPE string LBRACKET slotresponses RBRACKET { Build().EndSlotType(Take($2)); } ;

slotresponses: slotresponse
    | slotresponses slotresponse ;

slotresponse: responseacks USES SLOTDEF string slotpicture { Build().EndSlotResponse(Take($4)); } ;

responseacks: responseack
    | responseacks responseack ;

responseack: DEFAULT { Build().AddResponseValue(QStringLiteral("default")); }
    | FAIL { Build().AddResponseValue(QStringLiteral("fail")); }
    | string { Build().AddResponseText(Take($1)); } ;

slotpicture: %empty { Build().SetResponseColour({}); }
    | BITMAP_ string { Build().SetResponseBitmap(Take($2)); }
    | COLOR string { Build().SetResponseColour(Take($2)); } ;

slotdefs: slotdef
    | slotdefs slotdef ;

slotdef: SLOTDEF string LBRACKET slotdefoptions portgroups RBRACKET { Build().EndSlotDefinition(Take($2)); } ;

slotdefoptions: %empty
    | slotdefoptions slotdefoption ;

slotdefoption: load | print | menus | hotspot ;

hotspot: HOTSPOT AT NUMBER NUMBER SIZE_ NUMBER NUMBER LBRACKET shortmenucommand RBRACKET
        { Build().AddHotSpot($3, $4, $6, $7); } ;

shortmenucommand: GRAPH string { Build().AddShortCommand(Popup::CodeGraph, Take($2), {}, 0); }
    | GRAPH string NUMBER { Build().AddShortCommand(Popup::CodeGraph, Take($2), {}, $3); }
    | CHART string { Build().AddShortCommand(Popup::CodeChart, Take($2), {}, 0); }
    | CHART string NUMBER { Build().AddShortCommand(Popup::CodeChart, Take($2), {}, $3); }
    | TABLE string { Build().AddShortCommand(Popup::CodeTable, Take($2), {}, 0); }
    | TABLE string NUMBER { Build().AddShortCommand(Popup::CodeTable, Take($2), {}, $3); }
    | LIST string { Build().AddShortCommand(Popup::CodeList, Take($2), {}, 0); }
    | LIST string NUMBER { Build().AddShortCommand(Popup::CodeList, Take($2), {}, $3); }
    | EDIT string { Build().AddShortCommand(Popup::CodeEdit, Take($2), {}, 0); }
    | HISTORY string { Build().AddShortCommand(Popup::CodeHistory, Take($2), {}, 0); }
    | RUN string string { Build().AddShortCommand(Popup::CodeRun, Take($2), Take($3), 0); }
    | WRUN string string { Build().AddShortCommand(Popup::CodeWrun, Take($2), Take($3), 0); }
    | MACRO string { Build().AddShortCommand(Popup::CodeMacro, Take($2), {}, 0); }
    | SET string string { Build().AddShortCommand(Popup::CodeSet, Take($2), Take($3), 0); }
    | SETNOW string string { Build().AddShortCommand(Popup::CodeSetNow, Take($2), Take($3), 0); }
    | RUNDLL string { Build().AddShortCommand(Popup::CodeRunDll, Take($2), {}, 0); } ;

portgroups: portgroup
    | portgroups portgroup ;

portgroup: PORTGROUP LBRACKET numports portpos porttype portdefs RBRACKET { Build().EndPortGroup(); } ;

numports: %empty
    | NUMPORTS NUMBER { Build().SetPortCount(CViewGroup::DeclaredNumber, $2, {}); }
    | NUMPORTS string { Build().SetPortCount(CViewGroup::DeclaredText, 0, Take($2)); }
    | NUMPORTS COUNT string { Build().SetPortCount(CViewGroup::DeclaredCountText, 0, Take($3)); } ;

portpos: PORTPOS LBRACKET positions RBRACKET { Build().EndPortPositions(); } ;

porttype: PORTTYPE string LBRACKET portresponses RBRACKET { Build().EndPortType(Take($2)); } ;

portresponses: portresponse
    | portresponses portresponse ;

portresponse: responseacks USES PORTDEF string portpicture { Build().EndPortResponse(Take($4)); } ;

portpicture: %empty { Build().SetResponseColour({}); }
    | BITMAP_ string { Build().SetResponseBitmap(Take($2)); } ;

portdefs: portdef
    | portdefs portdef ;

portdef: PORTDEF string LBRACKET portdefoptions vars RBRACKET { Build().EndPortDefinition(Take($2)); } ;

portdefoptions: %empty
    | portdefoptions portdefoption ;

portdefoption: print | menus | mouse ;

mouse: MOUSE LBRACKET mousecommands RBRACKET ;

mousecommands: mousecommand
    | mousecommands mousecommand ;

mousecommand: LEFT LBRACKET shortmenucommand RBRACKET { Build().AddMouseCommand(Qt::LeftButton); }
    | RIGHT LBRACKET shortmenucommand RBRACKET { Build().AddMouseCommand(Qt::RightButton); }
    | CENTER LBRACKET shortmenucommand RBRACKET { Build().AddMouseCommand(Qt::MiddleButton); } ;

vars: %empty
    | vars var ;

var: VAR string LBRACKET varpos varactions RBRACKET { Build().EndVariable(Take($2)); } ;

varpos: VARPOS LBRACKET positions RBRACKET { Build().EndVariablePositions(); } ;

varactions: varaction
    | varactions varaction ;

varaction: varresponseack USES BITMAP_ string { Build().EndVariableAction(Take($4)); } ;

varresponseack: DEFAULT { Build().AddResponseValue(QStringLiteral("default")); }
    | CHANGE { Build().AddResponseValue(QStringLiteral("changed")); }
    | FAIL { Build().AddResponseValue(QStringLiteral("fail")); }
    | string { Build().AddResponseText(Take($1)); } ;

%%

void yyerror(const char* message)
{
    DefinitionParser::ReportError(message);
}
