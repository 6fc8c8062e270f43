#pragma once

#include <QString>

// One variable bound by LOAD, or a predefined one.
struct CViewBinding
{
    enum Kind
    {
        Literal = 0,
        Expression = 1
    };

    QString name;
    int kind = Literal;
    // A variable reference whose polled value is the binding's value (Expression).
    QString expression;
    QString literal;
};
