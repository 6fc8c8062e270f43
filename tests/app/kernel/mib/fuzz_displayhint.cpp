// Feeds arbitrary display hints and values to the hint's reading, showing and reading
// back: the first byte tells how many of the others make the hint.
#include "DisplayHint.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const qsizetype split = qMin<qsizetype>(data[0] % 32, input.size());
    const std::optional<DisplayHint> hint = DisplayHint::Parse(QString::fromLatin1(input.left(split)));
    if (!hint)
        return 0;
    const QByteArray value = input.mid(split);
    const QString shown = hint->Format(value);
    // Bytes read back from a shown text must show as that text.
    if (const std::optional<QByteArray> back = hint->Bytes(shown); back && hint->Format(*back) != shown)
        std::abort();
    hint->Bytes(QString::fromUtf8(value));
    return 0;
}
