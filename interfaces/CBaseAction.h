#pragma once

#include <QAction>

class IKernel;

// Base of every module action. The action's own OnExecute slot calls SetContextChangedState
// first, so the main window can tell which module action fired. The vtable order is shared
// with the modules' builds.
class CBaseAction : public QAction
{
    Q_OBJECT

public:
    // The main window becomes the parent.
    explicit CBaseAction(IKernel* kernel);

    void SetContextChangedState();
    bool IsContextChanged() const;
    void ClearContextChangedState();

    // Called on every other module action after one has fired.
    virtual void OnContextChanged();
    // Whether a user of that UserRole may use the action.
    virtual bool IsEnabledForRole(int userRole) = 0;

private:
    bool m_contextChanged = false;
};
