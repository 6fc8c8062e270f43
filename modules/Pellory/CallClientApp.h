#pragma once

#include <QString>

class IItemsContainer;
class IKernel;

// What tells the Telnet and the SSH client apart.
struct ClientApp
{
    // Title of every box the start shows.
    QString title;
    QString cmdLine;
    int (IItemsContainer::*portByUID)(quint64 uid);
    QString failureText;
};

// Starts the client on the one selected device with an address, detached (no wait, no
// handle, no working folder). Boxes tell the operator when no device fits or the client
// cannot be started.
void CallClientApp(IKernel* kernel, const ClientApp& app);
