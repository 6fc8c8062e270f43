#pragma once

#include <QHostAddress>
#include <QString>

#include "ApparatUID.h"

class IKernel;

// An event's source as text: the device's name (or "Устройство удалено" when it is gone),
// else the address, else "Система". Callable from any thread.
QString GetEventSourceText(IKernel* kernel, ApparatUID uid, const QHostAddress& address);
