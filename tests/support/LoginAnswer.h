#pragma once

#include <QString>

#include <functional>

class QWidget;

// A handler for ModalBoxAnswerer::HandleNextDialog: fills the login dialog with the
// account's name and password and accepts it.
std::function<void(QWidget*)> LoginAnswer(const QString& login, const QString& password);
