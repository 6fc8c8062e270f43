#pragma once

// Handle under which the item tree model is handed out.
class IItemTreeModel
{
protected:
    ~IItemTreeModel() = default;
};
