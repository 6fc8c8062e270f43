#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariant>

struct SnmpValue;

// The devices' OCTET STRING values that were last read as UTF-8 text, so that an edited
// value is written back in UTF-8 rather than in the program's code page.
class SnmpUtf8Values
{
public:
    // Notes how a value read from the device is shown.
    void Note(quint64 uid, const SnmpValue& binding, const QVariant& shown);
    bool Contains(quint64 uid, const QString& oid) const;

private:
    mutable QMutex m_mutex;
    QHash<quint64, QSet<QString>> m_oids;
};
