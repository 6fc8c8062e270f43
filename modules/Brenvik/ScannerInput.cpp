/*
 * Reads a device in chunks for a scanner, dropping the CR of a CR LF pair and counting what it
 * passes on. The counts run on from one Read to the next, so a new input starts with SetDevice,
 * which zeroes them. A refused or failed Read leaves its reason in m_fault, which FaultText turns
 * into words.
 */
#include "ScannerInput.h"

#include <QIODevice>

void ScannerInput::SetDevice(QIODevice* device)
{
    m_device = device;
    m_fault = Fault::None;
    m_total = 0;
    m_lineBytes = 0;
    m_lines = 0;
}

qint64 ScannerInput::Fail(Fault fault)
{
    m_fault = fault;
    return -1;
}

qint64 ScannerInput::Read(char* buffer, qint64 maxSize, qint64 tokenBytes)
{
    // Checked before anything is read: a kept token of exactly 65536 bytes passes, and 65537 is
    // refused with the device left where it was.
    if (tokenBytes > MaxTokenBytes)
        return Fail(Fault::LongToken);
    const qint64 limit = qMin(maxSize, ChunkSize);
    if (!m_device || limit <= 0)
        return 0;
    for (;;) {
        const qint64 got = m_device->read(buffer, limit);
        if (got < 0)
            return Fail(Fault::ReadFailed);
        if (got == 0)
            return 0;
        qint64 kept = 0;
        for (qint64 i = 0; i < got; ++i) {
            if (buffer[i] == '\r') {
                char next = 0;
                // When the CR is the last byte of the chunk, the next byte is only peeked at, so
                // the LF stays in the device and is counted by the following read.
                const bool lineFeedFollows =
                    i + 1 < got ? buffer[i + 1] == '\n' : m_device->peek(&next, 1) == 1 && next == '\n';
                if (lineFeedFollows)
                    continue;
            }
            // Counted byte by byte, so that a refusal names the line where the limit was passed.
            if (++m_total > MaxInputBytes)
                return Fail(Fault::LargeInput);
            if (buffer[i] == '\n') {
                ++m_lines;
                // The LF counts towards the total but not the line length; a dropped CR counts
                // towards neither.
                m_lineBytes = 0;
            } else if (++m_lineBytes > MaxLineBytes) {
                return Fail(Fault::LongLine);
            }
            // Compacts in place: kept never exceeds i, so no byte is overwritten before it is
            // examined.
            buffer[kept++] = buffer[i];
        }
        // A chunk that was a lone CR before an LF gives nothing yet: read on, since an
        // empty read means the end of the input.
        if (kept > 0)
            return kept;
    }
}

QString ScannerInput::FaultText(Fault fault)
{
    switch (fault) {
    case Fault::ReadFailed:
        return QStringLiteral("input in flex scanner failed");
    case Fault::LongToken:
        return tr("строка в кавычках или комментарий длиннее %1 КБ (или не закрыт знак @). Проверьте файл в этом "
                  "месте: в файлах определений таких длинных строк не бывает.")
            .arg(MaxTokenBytes / 1024);
    case Fault::LongLine:
        return tr("строка длиннее %1 КБ. Проверьте, что выбран файл определений устройства: в них таких длинных "
                  "строк не бывает.")
            .arg(MaxLineBytes / 1024);
    case Fault::LargeInput:
        return tr("файл больше %1 МБ. Проверьте, что выбран файл определений устройства: они не бывают такими "
                  "большими.")
            .arg(MaxInputBytes / (1024 * 1024));
    case Fault::None:
        break;
    }
    return QString();
}
