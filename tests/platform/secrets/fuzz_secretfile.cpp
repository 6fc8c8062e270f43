// Feeds arbitrary bytes to the fallback file's reader: the envelope under a fixed key,
// and the deciphered list of entries, which must come back the same once rewritten.
#include "SecretEntries.h"
#include "SecretFileCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

// The key the kept corpus's sealed samples were written under: bytes 0 to 31.
QByteArray FixedKey()
{
    QByteArray key;
    for (int i = 0; i < SecretFileCodec::KeySize; ++i)
        key.append(char(i));
    return key;
}

void CheckList(const QByteArray& bytes)
{
    QString error;
    const std::optional<SecretEntries> entries = SecretEntries::Parse(bytes, &error);
    if (!entries) {
        if (error.isEmpty())
            std::abort();
        return;
    }
    const QByteArray written = entries->Serialize();
    const std::optional<SecretEntries> again = SecretEntries::Parse(written, &error);
    if (!again || again->Serialize() != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray key = FixedKey();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    if (const std::optional<QByteArray> plain = SecretFileCodec::Open(bytes, key, &error))
        CheckList(*plain);
    else if (error.isEmpty())
        std::abort();
    CheckList(bytes);
    return 0;
}
