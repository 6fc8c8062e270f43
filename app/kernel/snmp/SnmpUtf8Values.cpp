/*
 * Keeps, per device, the set of OIDs whose last noted value was shown as UTF-8 text; Note updates
 * it and Contains asks it, both under one mutex.
 */
#include "SnmpUtf8Values.h"

#include "SnmpOctets.h"
#include "SnmpValue.h"

void SnmpUtf8Values::Note(quint64 uid, const SnmpValue& binding, const QVariant& shown)
{
    // A value that its type's display hint shows goes back by that hint, not as text.
    const bool utf8 = binding.asnType == SnmpValue::OctetString && SnmpOctets::IsUtf8Text(binding.bytes)
                      && shown.toString() == SnmpOctets::ToDisplay(binding.bytes);
    QMutexLocker lock(&m_mutex);
    if (utf8) {
        m_oids[uid].insert(binding.oid);
        return;
    }
    // A value no longer shown as UTF-8 loses its mark, and a device left without marks loses its
    // set.
    const auto device = m_oids.find(uid);
    if (device == m_oids.end())
        return;
    device->remove(binding.oid);
    if (device->isEmpty())
        m_oids.erase(device);
}

bool SnmpUtf8Values::Contains(quint64 uid, const QString& oid) const
{
    QMutexLocker lock(&m_mutex);
    const auto device = m_oids.constFind(uid);
    return device != m_oids.constEnd() && device->contains(oid);
}
