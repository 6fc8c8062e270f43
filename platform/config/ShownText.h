#pragma once

#include <QString>

// Text from a file as a consent box must show it: nothing in it may pass for layout or
// hide part of it. Control and formatting characters (bidirectional overrides among them),
// line and paragraph separators and lone surrogates are spelled out as \uXXXX.
class ShownText
{
public:
    static QString Escaped(const QString& text);
    // Escaped, then cut to at most `limit` characters with "…" at the cut.
    static QString Capped(const QString& text, qsizetype limit);
};
