#pragma once

// What the map's parts tell the items container about the operator's edits: that the
// map changed and wants saving, and whether a picture or bend point moved during the
// current press of the mouse (a drag that ends where it began changes nothing).
// GUI thread only.
class IEditState
{
public:
    virtual void SetModified() = 0;
    virtual bool IsItemMoved() const = 0;
    virtual void SetItemMoved(bool moved) = 0;

protected:
    ~IEditState() = default;
};
