#pragma once

class IKernel;
struct ConfigDocument;

// Takes the running program's configuration into a document: the map, the next UID,
// the placeholders, the user's MIB folders and files, priorities, mailing groups and
// the hub-names table. Event type settings and the secrets' id are the caller's.
class ConfigCapture
{
public:
    static void Take(IKernel* kernel, ConfigDocument* out);
};
