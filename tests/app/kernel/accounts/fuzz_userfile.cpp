// Any byte string given as a user file either decodes to accounts or to none; it never
// crashes. Each decoded account must be one the record writer reproduces.
#include "UserFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString keyText = UserFile::StretchKey(QStringLiteral("5820417396"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const AccountParams& account : UserFile::Decode(bytes, keyText)) {
        AccountParams again;
        if (!UserFile::RecordToAccount(UserFile::AccountToRecord(account), &again)
            || again.GetName() != account.GetName())
            std::abort();
    }
    return 0;
}
