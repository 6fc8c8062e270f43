#pragma once

#include "ApparatUID.h"

#include <QHostAddress>
#include <QString>

class IKernel;

// An event's source as text: the device's name (or "Устройство удалено" when it is gone),
// else the address, else "Система". Callable from any thread.
QString GetEventSourceText(IKernel* kernel, ApparatUID uid, const QHostAddress& address);
