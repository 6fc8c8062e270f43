/*
 * Replaces the dialog's label with a plain-text one, which the dialog then owns.
 */
#include "PlainProgressLabel.h"

#include <QLabel>
#include <QProgressDialog>

void PlainProgressLabel(QProgressDialog* dialog)
{
    auto* label = new QLabel(dialog);
    label->setTextFormat(Qt::PlainText);
    label->setText(dialog->labelText());
    dialog->setLabel(label);
}
