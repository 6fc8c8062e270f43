#pragma once

#include "ui_LoginDialog.h"

#include <QDialog>
#include <QStringList>

class CAuthorise;

// Picks the account to log in with; accepted means the chosen name names an account
// whose password was given.
class LoginDialog : public QDialog, public Ui_LoginDialog
{
    Q_OBJECT

public:
    LoginDialog(QWidget* parent, const QStringList& names, QString* chosenName, CAuthorise* authorise);

private slots:
    void slotOK();
    void slotLoginAsGuest();

private:
    void LoginWithPassword(const QString& name);
    void LoginByName(const QString& name);
    void WarnNoAccount();

    QWidget* m_parentWidget;
    QString* m_chosenName;
    CAuthorise* m_authorise;
};
