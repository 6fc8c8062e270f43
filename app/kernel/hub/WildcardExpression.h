#pragma once

#include <QRegularExpression>
#include <QString>

// A case-sensitive expression that matches a whole name against a wildcard pattern:
// "*" any run of characters, "?" any one character, "[...]" one character of a set
// ("[^...]" not of it; a "]" right after the opening bracket belongs to the set). Every other
// character, "/" and "\" included, stands for itself. A pattern with an unclosed "[" or an
// invalid set (a reversed range) matches nothing.
QRegularExpression WildcardExpression(const QString& pattern);
