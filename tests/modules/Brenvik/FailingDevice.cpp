/*
 * Each read copies out and drops the front of the stored bytes; once none are left, readData
 * returns -1, an error, and writes are refused from the start.
 */
#include "FailingDevice.h"

#include <cstring>

FailingDevice::FailingDevice(const QByteArray& bytesBeforeFailure)
    : m_bytes(bytesBeforeFailure)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 FailingDevice::readData(char* data, qint64 maxSize)
{
    if (m_bytes.isEmpty())
        return -1;
    const qint64 size = qMin<qint64>(maxSize, m_bytes.size());
    std::memcpy(data, m_bytes.constData(), size_t(size));
    m_bytes.remove(0, size);
    return size;
}

qint64 FailingDevice::writeData(const char*, qint64)
{
    return -1;
}
