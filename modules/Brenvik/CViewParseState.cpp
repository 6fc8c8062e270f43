#include "CViewParseState.h"

#include "CDef.h"
#include "CViewGroup.h"
#include "CViewResponse.h"
#include "Popup.h"

CViewParseState::~CViewParseState()
{
    // Inner objects first: none of them is attached to another yet.
    delete variableGroup;
    delete portDefinition;
    delete portGroup;
    delete slotDefinition;
    delete slotGroup;
    qDeleteAll(menuStack);
    delete pendingEntry;
    delete pendingResponse;
}
