#pragma once

#include "QuaxelExport.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class IModule;
class QPixmap;
struct EventTypeProperties;
struct ModuleParams;

// Entry points that the host resolves by name in module and picture-container libraries.

// Every optional module. Null when the object cannot be created.
QUAXEL_EXPORT IModule* CreateModuleObject(const ModuleParams* params);
// The events-log module; callable from any thread.
QUAXEL_EXPORT void LogEvent(const EventTypeProperties* type, QList<QVariant> parameters, quint64 apparatUID,
                            QHostAddress source);
QUAXEL_EXPORT void ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly);
// Picture containers. A new picture owned by the caller, or null when the name is unknown.
QUAXEL_EXPORT QPixmap* CreatePixmap(const QString& name);
// Replaces the list's contents with every picture name offered.
QUAXEL_EXPORT void EnumPixmapNames(QStringList* names);

using CreateModuleObjectFn = IModule* (*)(const ModuleParams*);
using LogEventFn = void (*)(const EventTypeProperties*, QList<QVariant>, quint64, QHostAddress);
using ConfirmAllApparatEventsFn = void (*)(quint64, bool);
using CreatePixmapFn = QPixmap* (*)(const QString&);
using EnumPixmapNamesFn = void (*)(QStringList*);
