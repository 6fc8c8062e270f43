#pragma once

// The wait cursor while an operation runs: set at construction, restored once, by Restore
// (before a box is shown) or at the end of the scope.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void Restore();

private:
    bool m_set = true;
};
