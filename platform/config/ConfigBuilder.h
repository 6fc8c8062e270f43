#pragma once

class IKernel;
struct ConfigDocument;

// Replaces the running program's map, placeholders, next UID, priorities, mailing
// groups and hub-names table with those of a checked document. The MIB set and the
// event types are loaded by the caller, which owns their order.
class ConfigBuilder
{
public:
    static void Build(IKernel* kernel, const ConfigDocument& document);
};
