#pragma once

class QString;

// Whether version is newer than current. Both are read as four dot-separated decimal
// sections; a missing or non-numeric section counts as 0 and later sections are ignored.
bool IsNewerVersion(const QString& version, const QString& current);
