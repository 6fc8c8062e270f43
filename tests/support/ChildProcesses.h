#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// The processes named `name` whose parent is one of `parents`, ended or not, read from
// /proc: "pid state" each.
QStringList ChildProcesses(const QByteArray& name, const QList<qint64>& parents);
