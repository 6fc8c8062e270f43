#pragma once

// Interaction state of the map scene.
enum CSceneMode
{
    // A left press on a picture starts a new link.
    ModeLinkArmed = 0,
    ModeNormal = 1,
    // The temporary line follows the mouse.
    ModeLinkDrawing = 2,
    ModeRubberBand = 3,
    // Right or middle button pressed, not moved yet.
    ModePanArmed = 4,
    ModePanning = 5
};
