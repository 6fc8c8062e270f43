/*
 * Finds the action that fired by its context-changed flag, informs the others, and reports a wrong
 * number of flags in a message box.
 */
#include "ModuleActionHook.h"

#include "CBaseAction.h"

#include <QMessageBox>

int RunModuleActionHook(QWidget* window, const QList<CBaseAction*>& actions)
{
    int fired = 0;
    for (CBaseAction* action : actions) {
        // The flag is cleared at once, so the next run counts only newly fired actions. The
        // flagged action itself gets no OnContextChanged.
        if (action->IsContextChanged()) {
            action->ClearContextChangedState();
            ++fired;
        } else {
            action->OnContextChanged();
        }
    }
    if (fired == 1)
        return fired;

    // Meant for module developers, so never translated.
    const QString title = QStringLiteral("DEBUG: OnUpdateActionUserProperties");
    QString text;
    // Zero gets advice on the missing call; two or more get the count.
    if (fired == 0) {
        text = QStringLiteral("Нет действий с изменившимся состоянием.\n"
                              "Проверьте метод OnExecute() последнего созданного действия,\n"
                              "экспортируемого подключаемым модулем: он должен содержать\n"
                              "вызов \"SetContextChangedState()\".");
    } else {
        text =
            QString::number(fired) + QStringLiteral(" действий с изменившимся состоянием\n(должно быть только одно).");
    }
    QMessageBox::critical(window, title, text, QMessageBox::Ok);
    return fired;
}
