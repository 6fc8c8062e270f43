#pragma once

#include "HubnameEntry.h"

#include <QList>
#include <QString>

#include <functional>

// The search of the hub-names table for a device's definition file, apart from the device
// and the view. The rows are matched in order against a value, first the device's
// sysObjectID: a row's id (without a leading "--", which disables the row, and without
// quotes) equals the value, or, holding a "*", is a regular expression found in it; the
// value's number or its rendered name may match. A matching row names a definition file
// (".bit": the search ends), a hub file (".hub": passed over) or a variable reference,
// whose value the rows after it are matched against.
class HubnamesMatch
{
public:
    // A value as the device gave it and its name as the MIB database renders it.
    struct Value
    {
        QString number;
        QString name;
    };

    struct Outcome
    {
        // The definition file of the matching row, "/"-separated; empty when none matched.
        QString file;
        // A variable reference could not be read: the search ended there.
        bool readFailed = false;
        QString unread;
    };

    // Reads a variable reference of the device into value; false when it gave none.
    using ReadFn = std::function<bool(const QString& reference, Value* value)>;

    static Outcome FindDefinitionFile(const QList<HubnameEntry>& rows, Value value, const ReadFn& read);

private:
    static bool Matches(QString id, const Value& value);
};
