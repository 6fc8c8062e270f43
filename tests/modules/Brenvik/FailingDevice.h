#pragma once

#include <QIODevice>

// A file whose reading fails after the given bytes were delivered.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(const QByteArray& bytesBeforeFailure);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QByteArray m_bytes;
};
