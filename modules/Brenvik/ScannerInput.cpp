#include "ScannerInput.h"

#include <QIODevice>

void ScannerInput::SetDevice(QIODevice* device)
{
    m_device = device;
}

qint64 ScannerInput::Read(char* buffer, qint64 maxSize)
{
    const qint64 limit = qMin(maxSize, ChunkSize);
    if (!m_device || limit <= 0)
        return 0;
    for (;;) {
        const qint64 got = m_device->read(buffer, limit);
        if (got <= 0)
            return got;
        qint64 kept = 0;
        for (qint64 i = 0; i < got; ++i) {
            if (buffer[i] == '\r') {
                char next = 0;
                const bool lineFeedFollows =
                    i + 1 < got ? buffer[i + 1] == '\n' : m_device->peek(&next, 1) == 1 && next == '\n';
                if (lineFeedFollows)
                    continue;
            }
            buffer[kept++] = buffer[i];
        }
        // A chunk that was a lone CR before an LF gives nothing yet: read on, since an
        // empty read means the end of the input.
        if (kept > 0)
            return kept;
    }
}
