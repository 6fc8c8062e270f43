#pragma once

#include <QString>

class IKernel;

// Asks the outside configuration module, through its actions found by object name below
// the main window, to start, load and save the network configuration, and tells it of
// each login.
class CConfigActions
{
public:
    void SetKernel(IKernel* kernel);

    // Sets a non-empty text on the action before triggering it; no such action: nothing.
    void Trigger(const QString& objectName, const QString& text);
    // "Action_NewConfig", then "Action_LoadConfig_Silent" with the last file when it is
    // set and automatic loading is on.
    void OnStartup();
    // "Action_LoggedIn" after a login: what the loaded configuration still needs the
    // user to allow is asked of a user whose role may decide it.
    void OnLogin();
    // With automatic saving on and something modified: "Action_SaveConfig_Silent" with
    // the last file, or "Action_SaveConfig_GUI" when none is set.
    void OnShutdown();

private:
    IKernel* m_kernel = nullptr;
};
