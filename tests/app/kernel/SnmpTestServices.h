/*
 * Implements two kernel interfaces with answers worked out from the arguments alone, so no state
 * is shared between calls. One class converts values between SnmpValue and QVariant by tag or
 * variant type and passes OIDs through almost unchanged; the other recognises a single trap.
 * Questions that would need real MIB data get empty or fixed answers.
 */
#pragma once

#include "IEventTypes.h"
#include "ISMIData.h"
#include "FakeSettings.h"
#include "MibNodeInfo.h"

#include <QHostAddress>
#include <QtEndian>

// Value conversions by ASN.1 tag alone, without MIB modules: what the SNMP service
// needs of the MIB database to store, name and send values.
class TagOnlySmi : public ISMIData
{
public:
    void SetSearchPaths(QString) override {}
    QStringList GetSearchPaths() override { return {}; }
    bool LoadModules(QStringList, QStringList) override { return true; }
    QStringList GetUserFolders() override { return {}; }
    QStringList GetUserFiles() override { return {}; }
    void EditMibPaths() override {}
    void GetNodeInfo(QString, MibNodeInfo*) override {}
    // Counts the dots and adds one, so "1.3.6" gives 3. An empty string gives 1, and a leading dot
    // would count as well.
    int GetOidLength(QString text) override { return int(text.count(QLatin1Char('.')) + 1); }
    bool IsWritable(QString) override { return true; }
    QString GetFirstChildOid(QString) override { return {}; }
    QString GetNextSiblingOid(QString) override { return {}; }
    // The prefix lets a rendered name be told from the bare OID.
    QString RenderName(QString oid, bool) override { return QStringLiteral("name:") + oid; }
    int GetValueKind(QString) override { return 1; }
    // Both bounds keep what the caller put there, so they need values before the call.
    void GetRange(QString, int*, int*) override {}
    void GetEnumValues(QString, QMap<int, QString>* values) override { values->clear(); }
    QString GetEnumName(QString, QVariant value) override { return value.toString(); }
    QString ResolveOid(QString name, QString) override { return name; }
    QString GetNumericOid(QString text) override { return text; }
    int ValidateValue(QString, QVariant) override { return 0; }
    // A tag without a case returns false and leaves *out untouched.
    bool VarbindToValue(QVariant* out, const SnmpValue& binding) override
    {
        switch (binding.asnType) {
        case SnmpValue::Integer:
            *out = binding.integer;
            return true;
        case SnmpValue::Counter32:
        case SnmpValue::Gauge32:
        case SnmpValue::TimeTicks:
        case SnmpValue::Counter64:
            *out = binding.unsignedValue;
            return true;
        // Latin-1 maps each byte to one character, so no byte value is lost and toLatin1() in
        // ValueToVarbind() restores the same bytes.
        case SnmpValue::OctetString:
            *out = QString::fromLatin1(binding.bytes);
            return true;
        case SnmpValue::ObjectId:
            *out = binding.oidValue;
            return true;
        case SnmpValue::IpAddress:
            *out = QHostAddress(qFromBigEndian<quint32>(binding.bytes.constData())).toString();
            return true;
        default:
            return false;
        }
    }
    int ValueToVarbind(QString oid, QVariant value, SnmpValue* binding) override
    {
        binding->oid = oid;
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            binding->asnType = SnmpValue::Integer;
            binding->integer = value.toLongLong();
        } else {
            binding->asnType = SnmpValue::OctetString;
            binding->bytes = value.toString().toLatin1();
        }
        return 0;
    }
};

// Event types that know one trap: linkDown's numeric OID.
class OneTrapEventTypes : public IEventTypes
{
public:
    // Matches the numeric OID only: the name "linkDown" is listed by GetEventTypeNames() but is
    // not accepted here. On a mismatch *properties stays as it was.
    bool GetEventTypeProperties(const QString& identifier, EventTypeProperties* properties) const override
    {
        if (identifier != QStringLiteral("1.3.6.1.6.3.1.1.5.3"))
            return false;
        *properties = EventTypeProperties(identifier, QStringLiteral("linkDown"));
        return true;
    }
    void SetEventTypeProperties(const QString&, const EventTypeProperties*) override {}
    QStringList GetEventTypeNames() const override { return {QStringLiteral("linkDown")}; }
    QString GetPriorityName(int) const override { return {}; }
    EventLoggingRules GetDefaultLoggingRules(int) const override { return {}; }
    void DropMissingMailingGroups() override {}
};
