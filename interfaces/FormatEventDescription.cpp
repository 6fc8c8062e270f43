#include "FormatEventDescription.h"

#include <QRegularExpression>

namespace {

QString FillPlaceholders(QString text, const QList<QVariant>& parameters)
{
    static const QRegularExpression placeholder(QStringLiteral("\\$\\d"));
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    qsizetype from = 0;
    for (;;) {
        const qsizetype dollar = text.indexOf(placeholder, from);
        if (dollar < 0)
            return text;
        qsizetype end = text.indexOf(nonDigit, dollar + 1);
        if (end < 0)
            end = text.size();
        bool ok = false;
        int number = QStringView(text).mid(dollar + 1, end - dollar - 1).toInt(&ok);
        if (!ok)
            number = 0;
        const QString value = number < parameters.size() ? parameters.at(number).toString() : QString();
        text.replace(dollar, end - dollar, value);
        // Continue behind the inserted value so that it is never scanned again.
        from = dollar + value.size();
    }
}

// Appends a piece, one blank apart from what is there: an empty piece adds nothing, so
// neither an empty template nor an empty front element leaves a double blank.
void AppendPiece(QString* text, const QString& piece)
{
    if (piece.isEmpty())
        return;
    if (!text->isEmpty())
        *text += QLatin1Char(' ');
    *text += piece;
}

QString AppendListForm(QString text, const QList<QVariant>& parameters)
{
    AppendPiece(&text, parameters.at(0).toString());
    if (parameters.size() < 2)
        return text;
    QString list = QLatin1Char('(') + parameters.at(1).toString() + QStringLiteral("): ");
    for (qsizetype i = 2; i + 2 < parameters.size(); i += 3) {
        // One multi-argument arg: a value holding "%2" is not filled again.
        list += QStringLiteral("%1(%2)=%3, ")
                    .arg(parameters.at(i).toString(), parameters.at(i + 1).toString(), parameters.at(i + 2).toString());
    }
    list.chop(2);
    AppendPiece(&text, list);
    return text;
}

} // namespace

QString FormatEventDescription(const QString& messageTemplate, const QList<QVariant>& parameters)
{
    if (parameters.isEmpty())
        return messageTemplate;
    static const QRegularExpression placeholder(QStringLiteral("\\$\\d"));
    if (messageTemplate.contains(placeholder))
        return FillPlaceholders(messageTemplate, parameters);
    return AppendListForm(messageTemplate, parameters);
}
