#pragma once

class QString;

// Whether a file name from the release list may be used: it becomes a server path, a local
// file name and a script argument, so only plain names pass.
bool IsUpdateFileName(const QString& name);
