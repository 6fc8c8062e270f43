#pragma once

// Handle under which the map's scene is passed around; holders turn it back
// into CScene by a static cast.
class IScene
{
protected:
    ~IScene() = default;
};
