#pragma once

#include <QtGlobal>

class QIODevice;

// What the definition scanner reads: chunks of at most 8192 bytes of the open file, each
// CR LF pair turned into LF as a text-mode read gives it (a string ended by a line break
// must not keep a CR). A CR that is not followed by LF stays.
class ScannerInput
{
public:
    static constexpr qint64 ChunkSize = 8192;

    // Null reads as an empty input.
    void SetDevice(QIODevice* device);
    // Fills at most min(maxSize, ChunkSize) bytes; 0 at the end of the input, -1 when
    // reading fails.
    qint64 Read(char* buffer, qint64 maxSize);

private:
    QIODevice* m_device = nullptr;
};
