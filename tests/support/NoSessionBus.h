#pragma once

#include <QTemporaryDir>

// While it lives, this process finds no D-Bus session bus (nor a display that could start
// one), so secrets go to the secret store's enciphered file and no keyring of the machine
// is ever reached. Made before the application object.
class NoSessionBus
{
public:
    NoSessionBus();

private:
    // The bus is otherwise also looked for in the runtime folder.
    QTemporaryDir m_runtime;
};
