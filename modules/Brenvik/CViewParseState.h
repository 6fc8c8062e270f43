#pragma once

#include "CViewPosition.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class CDef;
class CViewGroup;
struct CViewResponse;
struct Popup;

// What a document holds while the grammar fills it: the objects not yet attached to their
// containers (owned here until then) and the last completed construct, which tells in
// whose block an option or a position stands.
struct CViewParseState
{
    enum Context
    {
        Start,
        MenuDefinition,
        SlotPositions,
        SlotType,
        PortPositions,
        PortTypeOrVariable,
        VariablePositions,
        VariablePicture,
        PortDefinition,
        PortGroup,
        SlotDefinition,
        SlotGroup,
    };

    CViewParseState() = default;
    ~CViewParseState();
    CViewParseState(const CViewParseState&) = delete;
    CViewParseState& operator=(const CViewParseState&) = delete;

    Context context = Start;
    CDef* slotDefinition = nullptr;
    CDef* portDefinition = nullptr;
    CViewGroup* slotGroup = nullptr;
    CViewGroup* portGroup = nullptr;
    CViewGroup* variableGroup = nullptr;
    // Completed menu entries waiting for their popup.
    QList<Popup*> menuStack;
    Popup* pendingEntry = nullptr;
    bool popupHasEntries = false;
    // Raw strings of the current MENUS or LOAD statement.
    QList<QByteArray> pendingNames;
    // Caption to the places of the menu definitions with it in the document's list.
    QHash<QString, QList<int>> menuPlaces;
    int sequenceStep = 1;
    int sequenceCount = 0;
    int sequenceDx = 0;
    int sequenceDy = 0;
    CViewPosition pendingPosition;
    CViewResponse* pendingResponse = nullptr;
    // Positions made so far in this file.
    int positionCount = 0;
};
