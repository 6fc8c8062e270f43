#pragma once

#include <QString>

// Whether the whole text is an e-mail address as the program accepts one: words of Latin
// letters, digits, "-" and "_" joined by single dots, "@", the same again, then a dot and
// a last part that may be empty. The mailing parameters and the registration form share it.
bool IsEmailAddress(const QString& text);
