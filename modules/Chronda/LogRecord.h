#pragma once

#include <QDateTime>
#include <QString>

// One row of the events log; owned by the record store.
struct LogRecord
{
    QString identifier;
    // When the row was created on the GUI thread.
    QDateTime timestamp;
    int priority = 0;
    QString description;
    bool confirmed = false;
    // 0 for the system or an address that is no device.
    quint64 apparatUID = 0;
    QString sourceText;
    // Current row number in the model; kept by the store.
    int row = -1;
};
