// Any pattern gives a valid expression, and a pattern without wildcard characters
// matches itself.
#include "WildcardExpression.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QRegularExpression expression = WildcardExpression(pattern);
    if (!expression.isValid())
        std::abort();
    const bool plain = !pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?'))
                       && !pattern.contains(QLatin1Char('['));
    if (plain && !expression.match(pattern).hasMatch())
        std::abort();
    return 0;
}
