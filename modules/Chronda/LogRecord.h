#pragma once

#include <QString>

struct LogRecord;
struct UnconfirmedChain;

// A row's place among the unconfirmed rows of its identifier and device; all null while it
// is not there.
struct UnconfirmedLinks
{
    LogRecord* previous = nullptr;
    LogRecord* next = nullptr;
    UnconfirmedChain* chain = nullptr;
};

// One row of the events log; owned by the record store.
struct LogRecord
{
    QString identifier;
    // The local wall-clock time when the row was created on the GUI thread, in seconds since
    // 1970-01-01 00:00 of the local calendar.
    qint64 localTime = 0;
    // Its date and time as the date column shows them; rows of one second share the text.
    QString shownTime;
    int priority = 0;
    QString description;
    bool confirmed = false;
    // 0 for the system or an address that is no device.
    quint64 apparatUID = 0;
    QString sourceText;
    // Current row number in the model; kept by the store.
    int row = -1;
    // Kept by the store's index.
    UnconfirmedLinks links;
};
