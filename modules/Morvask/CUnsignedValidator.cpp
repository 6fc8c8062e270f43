/*
 * Checks the text for plain digits, then its value against the range.
 */
#include "CUnsignedValidator.h"

CUnsignedValidator::CUnsignedValidator(quint32 bottom, quint32 top, QObject* parent)
    : QValidator(parent)
    , m_bottom(bottom)
    , m_top(top)
{
}

QValidator::State CUnsignedValidator::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return Intermediate;
    for (const QChar c : std::as_const(input)) {
        if (!c.isDigit() || c.unicode() > '9')
            return Invalid;
    }
    bool ok = false;
    const qulonglong value = input.toULongLong(&ok, 10);
    if (!ok || input.size() > 10 || value > m_top)
        return Invalid;
    // With bottom 100, "5" is Intermediate because further digits can still make it 500; a value
    // above top could only grow.
    return value < m_bottom ? Intermediate : Acceptable;
}
