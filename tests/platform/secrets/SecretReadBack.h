#pragma once

#include <QByteArray>
#include <QString>

class SecretStore;

// What goes wrong when `store` reads `key` back: empty when it reads `secret`, else the
// store's error or what it read instead (hex), for a comparison that names the fault.
QString SecretReadBackFault(SecretStore* store, const QString& key, const QByteArray& secret);
