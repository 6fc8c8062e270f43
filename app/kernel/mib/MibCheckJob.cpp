#include "MibCheckJob.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 Format = 1;

} // namespace

QByteArray MibCheckJob::Write() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << Format << libsmiPath << static_cast<qint64>(entries.size());
    for (const MibLoadPlan::Entry& entry : entries)
        stream << entry.path << entry.modules;
    return bytes;
}

bool MibCheckJob::Read(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    quint32 format = 0;
    qint64 count = 0;
    stream >> format >> libsmiPath >> count;
    if (format != Format || count < 0)
        return false;
    entries.clear();
    for (qint64 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        MibLoadPlan::Entry entry;
        stream >> entry.path >> entry.modules;
        entries.append(entry);
    }
    return stream.status() == QDataStream::Ok && stream.atEnd();
}
