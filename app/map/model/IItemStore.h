#pragma once

#include <functional>

// Where the item dialog stores its edits of an item: the items container runs them under
// its registry lock, so that the by-UID reads of other threads never see an item half
// written. The program's own side; modules edit items through IItemsContainer.
class IItemStore
{
public:
    // GUI thread only. store must not call the container's by-UID operations.
    virtual void StoreItemEdit(const std::function<void()>& store) = 0;

protected:
    ~IItemStore() = default;
};
