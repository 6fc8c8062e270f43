/*
 * Builds the generated form first, because plainTextEdit exists only after setupUi, then joins the
 * three texts with line breaks.
 */
#include "AboutKorvidDialog.h"

#include "RemoveContextHelpButton.h"

AboutKorvidDialog::AboutKorvidDialog(QWidget* parent, const QString& first, const QString& second, const QString& third)
    : QDialog(parent)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    plainTextEdit->setPlainText(first + u'\n' + second + u'\n' + third);
}
