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

QString AppendListForm(QString text, const QList<QVariant>& parameters)
{
    text += QStringLiteral(" %1").arg(parameters.at(0).toString());
    if (parameters.size() < 2)
        return text;
    text += QStringLiteral(" (%1): ").arg(parameters.at(1).toString());
    for (qsizetype i = 2; i + 2 < parameters.size(); i += 3) {
        // One multi-argument arg: a value holding "%2" is not filled again.
        text += QStringLiteral("%1(%2)=%3, ")
                    .arg(parameters.at(i).toString(), parameters.at(i + 1).toString(), parameters.at(i + 2).toString());
    }
    text.chop(2);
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
