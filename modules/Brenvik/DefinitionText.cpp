/*
 * Decodes definition bytes and strips string delimiters: the four characters "ab" with quotes
 * become ab; under two characters give an empty text.
 */
#include "DefinitionText.h"

#include "Text8Bit.h"

QString DefinitionText::Raw(const QByteArray& bytes)
{
    return Text8Bit::Decode(bytes);
}

QString DefinitionText::Unquoted(const QByteArray& bytes)
{
    return Unquoted(Raw(bytes));
}

QString DefinitionText::Unquoted(const QString& raw)
{
    return raw.size() < 2 ? QString() : raw.mid(1, raw.size() - 2);
}
