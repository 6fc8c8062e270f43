#pragma once

#include <QString>

class IItem;
class IKernel;
class QWidget;

// What a device-view document needs of the window that shows it.
class IViewHost
{
public:
    // The MIB database, the hub-names table and the SNMP service come through it; may be null.
    virtual IKernel* GetKernel() = 0;
    // The device shown; null when none.
    virtual IItem* GetDevice() = 0;
    // The parent of the menus built from the menu definitions.
    virtual QWidget* GetMenuParent() = 0;
    virtual void SetTitle(const QString& title) = 0;

protected:
    ~IViewHost() = default;
};
