#pragma once

// Corner marker drawn on item pictures; other values draw none.
enum MarkerShape
{
    MarkerNone = 0,
    MarkerSquare = 1,
    MarkerCircle = 2,
    MarkerDiamond = 3,
    MarkerTriangle = 4,
    MarkerCrossedSquare = 5
};
