#pragma once

class QIODevice;

// The one scanner of definition files in the process; `yylex` (declared with the grammar)
// delivers its tokens. GUI thread only, one parse at a time.
class DefinitionScanner
{
public:
    // Forgets any buffered input, sets the line counter to 0 and reads from the open device.
    static void Reset(QIODevice* input);
    // Frees the buffers once a parse is over; the line counter keeps its value.
    static void Release();
    // Line breaks consumed since the last reset.
    static int LineCounter();
};
