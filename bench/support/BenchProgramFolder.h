#pragma once

#include <QString>
#include <QStringList>

// A private program folder for running the real program in a benchmark: the accounts
// guest and root ("p5"), and links to the staged plug-ins named, MIBs and hub views (so that
// a profiler finds the plug-ins' symbols).
namespace BenchProgramFolder {

// Fills `folder` and points the program, its settings and its runtime folder at it;
// false when something could not be copied.
bool Prepare(const QString& folder, const QStringList& modules);

} // namespace BenchProgramFolder
