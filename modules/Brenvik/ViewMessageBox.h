#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The view's message boxes. Their texts are built from definition files and device data,
// so they are shown as plain text: markup in them could make a box say something else.
class ViewMessageBox
{
public:
    // Runs the box modally and gives the button that closed it.
    static QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};
