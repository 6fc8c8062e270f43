#pragma once

#include <QString>

class QFontMetrics;

// Text from a file as a consent box must show it: nothing in it may pass for layout or
// hide part of it. Control and formatting characters (bidirectional overrides among them),
// line and paragraph separators and lone surrogates are spelled out as \uXXXX.
class ShownText
{
public:
    static QString Escaped(const QString& text);
    // Escaped, then cut to at most `limit` characters with "…" at the cut.
    static QString Capped(const QString& text, qsizetype limit);
    // Shown text between a first-strong isolate and its end, so that right-to-left letters
    // in it never reorder the text around it, nor the text around them.
    static QString Isolated(const QString& shown);
    // A path within `width` pixels: its folders cut in the middle, its last part whole; a
    // last part that is itself too wide keeps its start and its end.
    static QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);
};
