#pragma once

class QString;

// value as one single-quoted word of a POSIX shell: blanks, quotes, "$", "`", "\" and
// line breaks stay data.
QString ShellQuote(const QString& value);
