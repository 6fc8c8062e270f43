#pragma once

#include <QtGlobal>

// The choices of one print of the map.
struct PrintingParams
{
    // 0: the whole current map; 1: only the area visible in the view.
    qint32 visibleAreaOnly = 0;
    // 0: fit on one page; 1: the given scale; 2: the given page counts.
    int paging = 0;
    // Scale of paging 1; 1.0 is 100 %.
    double scale = 1.0;
    // Pages across and down of paging 2.
    int pagesX = 1;
    int pagesY = 1;
};
