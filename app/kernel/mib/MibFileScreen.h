#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <optional>

class QWidget;

// Tells which of the files the operator chose cannot be loaded as MIB modules, reading
// them on a worker thread while the calling thread serves its events (with a progress
// dialog when the reading takes a while): a large or slow file holds nothing up.
class MibFileScreen
{
    Q_DECLARE_TR_FUNCTIONS(MibFileScreen)

public:
    // Why each file would not be loaded (empty when it would), in the files' order;
    // nothing when the operator cancelled.
    static std::optional<QStringList> Refusals(const QStringList& files, QWidget* parent);
};
