#pragma once

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

class QIODevice;

// What the definition scanner reads: chunks of at most 8192 bytes of the open file, each
// CR LF pair turned into LF as a text-mode read gives it (a string ended by a line break
// must not keep a CR). A CR that is not followed by LF stays.
// The scanner matches a token again from its start at every refill, so a token, a line or
// a file of any length would cost time that grows with the square of its length: input
// beyond the limits below is refused, far above what a definition file holds.
class ScannerInput
{
    Q_DECLARE_TR_FUNCTIONS(ScannerInput)
public:
    static constexpr qint64 ChunkSize = 8192;
    static constexpr qint64 MaxTokenBytes = 64 * 1024;
    static constexpr qint64 MaxLineBytes = 64 * 1024;
    static constexpr qint64 MaxInputBytes = 4 * 1024 * 1024;

    enum class Fault
    {
        None,
        ReadFailed,
        LongToken,
        LongLine,
        LargeInput,
    };

    // Null reads as an empty input.
    void SetDevice(QIODevice* device);
    // Fills at most min(maxSize, ChunkSize) bytes; 0 at the end of the input, -1 when
    // reading fails or the input passes a limit (LastFault says which). tokenBytes: the
    // bytes of the token being matched that the scanner keeps from earlier reads.
    qint64 Read(char* buffer, qint64 maxSize, qint64 tokenBytes = 0);

    Fault LastFault() const { return m_fault; }
    // The line, from 1, at which the input passed a line or size limit.
    int FaultLine() const { return m_lines + 1; }
    // What the operator is told of a passed limit.
    static QString FaultText(Fault fault);

private:
    qint64 Fail(Fault fault);

    QIODevice* m_device = nullptr;
    Fault m_fault = Fault::None;
    qint64 m_total = 0;
    qint64 m_lineBytes = 0;
    int m_lines = 0;
};
