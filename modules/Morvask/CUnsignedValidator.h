#pragma once

#include <QValidator>

// Accepts decimal numbers from bottom to top, up to the unsigned 32-bit range, which
// QIntValidator and QSpinBox cannot hold.
class CUnsignedValidator : public QValidator
{
    Q_OBJECT

public:
    CUnsignedValidator(quint32 bottom, quint32 top, QObject* parent);

    quint32 Bottom() const { return m_bottom; }
    quint32 Top() const { return m_top; }
    State validate(QString& input, int& position) const override;

private:
    quint32 m_bottom;
    quint32 m_top;
};
