/*
 * Packs a selection of load entries into a byte array and unpacks it again. Write and Read must
 * name the same fields in the same order and widths, as the stream carries no field names.
 */
#include "MibCheckJob.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// Written first and compared by Read; a change to the fields or their order needs a new value
// here.
constexpr quint32 Format = 3;

} // namespace

MibCheckJob MibCheckJob::Of(const QByteArray& libsmiPath, int stepLimitMs, const QList<MibLoadPlan::Entry>& all,
                            const QList<int>& numbers, const QSet<int>& context)
{
    MibCheckJob job;
    job.libsmiPath = libsmiPath;
    job.stepLimitMs = stepLimitMs;
    job.numbers = numbers;
    // Each number must be a valid index into the full list. The three lists grow together, so one
    // position describes one entry.
    for (int number : numbers) {
        job.entries.append(all.at(number));
        job.context.append(context.contains(number));
    }
    return job;
}

QByteArray MibCheckJob::Write() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << Format << libsmiPath << static_cast<qint32>(stepLimitMs) << static_cast<qint64>(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const MibLoadPlan::Entry& entry = entries.at(i);
        stream << static_cast<qint32>(numbers.value(i, static_cast<int>(i))) << entry.path << entry.modules
               << entry.definitions << entry.link << context.value(i, false);
    }
    return bytes;
}

bool MibCheckJob::Read(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    quint32 format = 0;
    qint32 limit = 0;
    qint64 count = 0;
    stream >> format >> libsmiPath >> limit >> count;
    if (format != Format || count < 0)
        return false;
    stepLimitMs = limit;
    entries.clear();
    numbers.clear();
    context.clear();
    // The status test ends the loop at the first short read, whatever count the bytes claim.
    for (qint64 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        MibLoadPlan::Entry entry;
        qint32 number = 0;
        bool known = false;
        stream >> number >> entry.path >> entry.modules >> entry.definitions >> entry.link >> known;
        entries.append(entry);
        numbers.append(number);
        context.append(known);
    }
    // Bytes left over after the last entry make the job invalid too. On failure the fields may
    // already be partly overwritten.
    return stream.status() == QDataStream::Ok && stream.atEnd();
}
