#pragma once

#include "MibFileStatus.h"
#include "MibLoadPlan.h"

#include <QCoreApplication>

#include <functional>

struct SmiNode;

// The libsmi calls of one MIB load, made alike in the program and in the child process
// that checks a file set first, so that a set the child survived is safe to load here.
// libsmi keeps one state per process: the caller serialises every use.
class MibLoadRun
{
    Q_DECLARE_TR_FUNCTIONS(MibLoadRun)

public:
    // The node of the MIB tree's root, 1.3.6.1; null when no module defines it.
    static SmiNode* TreeTop();

    // A fresh libsmi state with the plan's search path; false when libsmi cannot start.
    static bool Start(const QByteArray& libsmiPath);
    static void Stop();
    // Loads one file of the plan, unless its modules are loaded already.
    static MibFileStatus LoadFile(const MibLoadPlan::Entry& entry);
    // Every node below `top` in depth-first order, children in libsmi's order, each
    // with its depth (the top's children have depth 1). Follows libsmi's sibling chain,
    // so the walk is linear in the number of nodes.
    static void Walk(SmiNode* top, const std::function<void(SmiNode* node, int depth)>& visit);
    // What the MIB tree and its labels ask of every node.
    static void Touch(SmiNode* node);
};
