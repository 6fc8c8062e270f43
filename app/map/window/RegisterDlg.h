#pragma once

#include "ui_RegisterDlg.h"

#include <QDialog>

class QLineEdit;

// The user's registration questionnaire: checks the mandatory answers and hands them to
// the desktop's mail program as a message to the publisher. Stores nothing.
class RegisterDlg : public QDialog, public Ui_RegisterDlg
{
    Q_OBJECT

public:
    explicit RegisterDlg(QWidget* parent = nullptr);

public slots:
    void slotRegister();

private:
    // Focus to the field, then the input-error box.
    void Reject(QLineEdit* field, const QString& message);
    QString MailLink(const QString& email) const;
};
