#pragma once

#include <QString>
#include <QStringList>

class IKernel;
class QWidget;
struct Popup;

// What a device-view document needs of the window that shows it.
class IViewHost
{
public:
    // The MIB database, the hub-names table, the SNMP service and the map come through it;
    // may be null.
    virtual IKernel* GetKernel() = 0;
    // The UID of the device shown; 0 when none. The device itself is reached only through
    // the items container's by-UID calls: it may leave the map at any time.
    virtual quint64 GetDeviceUID() = 0;
    // The parent of the menus built from the menu definitions and of the boxes.
    virtual QWidget* GetWindow() = 0;
    virtual void SetTitle(const QString& title) = 0;
    // Shows the switched menus whose captions are listed and hides the others.
    virtual void ShowSwitchedMenus(const QStringList& captions) = 0;
    // Asks whether to stop polling a device that does not answer. An exclusive question is
    // not asked while another exclusive one is open. May reset the view.
    virtual void AskStopPolling(bool exclusive) = 0;
    // Runs the command once the current event has been handled, unless the view was reset
    // meanwhile.
    virtual void ExecuteLater(Popup* command) = 0;
    // Changes whenever the view is reset: a caller that ran a nested event loop goes on only
    // while IsCurrent gives true for the value it took before.
    virtual quint64 Generation() = 0;
    // The view of that generation is still shown and its device is still on the map.
    virtual bool IsCurrent(quint64 generation) = 0;

protected:
    ~IViewHost() = default;
};
