#pragma once

// Shows the wait cursor over the whole application while a slow step runs; restores it
// when it goes out of scope.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();

    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
