#pragma once

#include <QString>

// A PRINT text of a definition, drawn at (x, y) from the definition's origin.
struct CViewPrintItem
{
    int x = 0;
    int y = 0;
    QString text;
};
