#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A message box whose text is shown as plain text. Texts that name files, devices or
// servers, or quote them, could otherwise be taken for markup: a box could say something
// else, and its images would be loaded from local files.
class PlainMessageBox
{
public:
    // Runs the box modally and gives the button that closed it.
    static QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};
