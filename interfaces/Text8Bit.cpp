#include "Text8Bit.h"

#include <QTextCodec>

namespace {

QTextCodec* Codec()
{
    static QTextCodec* const codec = QTextCodec::codecForName("CP1251");
    return codec;
}

} // namespace

QByteArray Text8Bit::Encode(const QString& text)
{
    return Codec()->fromUnicode(text);
}

QString Text8Bit::Decode(const QByteArray& bytes)
{
    return Codec()->toUnicode(bytes);
}

bool Text8Bit::CanEncode(const QString& text)
{
    return Codec()->canEncode(text);
}
