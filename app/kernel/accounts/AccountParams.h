#pragma once

#include "UserRole.h"

#include <QObject>
#include <QString>

// One user account. The user file stores the password, so it is kept as given.
class AccountParams
{
public:
    QString GetName() const { return name; }
    void SetName(const QString& value) { name = value; }
    QString GetPassword() const { return password; }
    void SetPassword(const QString& value) { password = value; }

    // Display name of a role code; empty for nobody logged in and unknown codes.
    static QString GetRoleName(int role)
    {
        switch (role) {
        case UserRoleGuest:
            return QObject::tr("Гость");
        case UserRoleOperator:
            return QObject::tr("Оператор");
        case UserRoleSeniorOperator:
            return QObject::tr("Старший оператор");
        case UserRoleAdministrator:
            return QObject::tr("Администратор");
        case UserRoleRoot:
            return QObject::tr("root");
        default:
            return QString();
        }
    }

private:
    QString name;
    QString password;

public:
    // A UserRole code.
    int role = UserRoleNobody;
};
