#pragma once

class CDef;
class CViewElement;
struct CViewResponse;

// One placement of a slot, port or variable group, in pixels of the chassis picture.
struct CViewPosition
{
    int number = 0;
    int x = 0;
    int y = 0;
    // 0 when SIZE is absent.
    int width = 0;
    int height = 0;
    bool selectionGiven = false;
    int selectionX = 0;
    int selectionY = 0;
    int selectionWidth = 0;
    int selectionHeight = 0;
    // Set by the layout when the element's size follows the picture drawn there.
    CViewElement* placedElement = nullptr;
    int bitNumber = 0;
    int bitLength = 0;
    // What the last repaint showed here.
    CViewResponse* currentResponse = nullptr;
    CDef* currentDefinition = nullptr;
};
