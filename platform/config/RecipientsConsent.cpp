/*
 * Lists the mailing groups whose passwords are held, one per row with the former recipients beside
 * the new ones, and returns the user's answer from ConsentDialog.
 */
#include "RecipientsConsent.h"

#include "ConsentDialog.h"
#include "ShownText.h"

bool RecipientsConsent::Ask(QWidget* parent, const QString& file, const QMap<QString, MailingParams>& held,
                            const QMap<QString, MailingParams>& groups)
{
    ConsentDialog dialog(
        parent, tr("Получатели писем из файла конфигурации"),
        tr("Файл «%1» отправляет письма групп рассылки с паролями, сохранёнными у вас, другим "
           "получателям, чем те, с которыми эти пароли были сохранены."),
        file, {tr("Группа рассылки"), tr("Сервер"), tr("Логин"), tr("Прежние получатели"), tr("Новые получатели")},
        tr("Разрешить отправку новым получателям? Если нет, пароль группы использован не будет: "
           "проверьте получателей и введите пароль заново в параметрах группы рассылки."));
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        // The server, port, login and new recipients come from the present group, and only the
        // former recipients from the held one. A name missing from groups would give a row of
        // default values, so the caller passes only names that exist there.
        const MailingParams group = groups.value(it.key());
        dialog.AddRow({{ShownText::Capped(it.key(), ShownGroupName)},
                       {QStringLiteral("%1:%2").arg(group.serverAddress).arg(group.port)},
                       {group.login},
                       {it.value().toAddress},
                       {group.toAddress}});
    }
    return dialog.Ask();
}
