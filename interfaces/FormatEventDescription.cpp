#include "FormatEventDescription.h"

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Where the next "$" followed by a digit starts at or after `from`; -1 when there is none.
// A plain scan: every trap of a storm passes through here.
qsizetype NextPlaceholder(QStringView text, qsizetype from)
{
    for (qsizetype dollar = text.indexOf(u'$', from); dollar >= 0 && dollar + 1 < text.size();
         dollar = text.indexOf(u'$', dollar + 1)) {
        if (IsDigit(text.at(dollar + 1)))
            return dollar;
    }
    return -1;
}

QString FillPlaceholders(QStringView text, qsizetype dollar, const QList<QVariant>& parameters)
{
    QString filled;
    filled.reserve(text.size() + 16 * parameters.size());
    qsizetype from = 0;
    for (; dollar >= 0; dollar = NextPlaceholder(text, from)) {
        qsizetype end = dollar + 1;
        while (end < text.size() && IsDigit(text.at(end)))
            ++end;
        bool ok = false;
        int number = text.mid(dollar + 1, end - dollar - 1).toInt(&ok);
        if (!ok)
            number = 0;
        filled += text.mid(from, dollar - from);
        // Values go in as they are: what follows the placeholder is read from the template.
        if (number < parameters.size())
            filled += parameters.at(number).toString();
        from = end;
    }
    filled += text.mid(from);
    // The rows keep their texts: no room beyond the text stays with them.
    filled.squeeze();
    return filled;
}

// Appends a piece, one blank apart from what is there: an empty piece adds nothing, so
// neither an empty template nor an empty front element leaves a double blank.
void AppendPiece(QString* text, QStringView piece)
{
    if (piece.isEmpty())
        return;
    if (!text->isEmpty())
        *text += QLatin1Char(' ');
    *text += piece;
}

QString AppendListForm(const QString& messageTemplate, const QList<QVariant>& parameters)
{
    // Made in one piece of memory: a storm of traps makes one such text per trap.
    QStringList values;
    values.reserve(parameters.size());
    qsizetype length = messageTemplate.size() + 8;
    for (const QVariant& parameter : parameters) {
        values.append(parameter.toString());
        length += values.constLast().size() + 4;
    }
    QString text;
    text.reserve(length);
    text += messageTemplate;
    AppendPiece(&text, values.at(0));
    if (values.size() < 2) {
        text.squeeze();
        return text;
    }
    // The list is never empty: one blank apart from what is there.
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    text += QLatin1Char('(');
    text += values.at(1);
    text += QStringLiteral("): ");
    for (qsizetype i = 2; i + 2 < values.size(); i += 3) {
        // Appended, never formatted: a value holding "%2" stays as it is.
        text += values.at(i);
        text += QLatin1Char('(');
        text += values.at(i + 1);
        text += QStringLiteral(")=");
        text += values.at(i + 2);
        text += QStringLiteral(", ");
    }
    text.chop(2);
    // The rows keep their texts: no room beyond the text stays with them.
    text.squeeze();
    return text;
}

} // namespace

QString FormatEventDescription(const QString& messageTemplate, const QList<QVariant>& parameters)
{
    if (parameters.isEmpty())
        return messageTemplate;
    const qsizetype first = NextPlaceholder(messageTemplate, 0);
    if (first >= 0)
        return FillPlaceholders(messageTemplate, first, parameters);
    return AppendListForm(messageTemplate, parameters);
}
