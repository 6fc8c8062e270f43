#pragma once

#include "MibNodeInfo.h"
#include "SnmpValue.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// The MIB database. A text names a node by descriptor (optionally "MODULE::name")
// or by dotted OID; callable from any thread.
class ISMIData : public QObject
{
    Q_OBJECT

public:
    // Folders joined by ";"; used from the next load on.
    virtual void SetSearchPaths(QString paths) = 0;
    virtual QStringList GetSearchPaths() = 0;
    // Replaces every loaded module; false only when the MIB library cannot start.
    virtual bool LoadModules(QStringList folders, QStringList files) = 0;
    virtual QStringList GetUserFolders() = 0;
    virtual QStringList GetUserFiles() = 0;
    // Runs the MIB paths dialog modally.
    virtual void EditMibPaths() = 0;
    virtual void GetNodeInfo(QString text, MibNodeInfo* info) = 0;
    // 0 when not found.
    virtual int GetOidLength(QString text) = 0;
    virtual bool IsWritable(QString text) = 0;
    // "" when there is none.
    virtual QString GetFirstChildOid(QString text) = 0;
    virtual QString GetNextSiblingOid(QString text) = 0;
    // The node's name followed by the instance part of oid; oid unchanged when not found.
    virtual QString RenderName(QString oid, bool qualified) = 0;
    // 0 integer, 1 octet string, 2 IP address, 3 enumeration, 4 object identifier,
    // 5 bits, 6 other or not found.
    virtual int GetValueKind(QString text) = 0;
    // min and max are left untouched when not found.
    virtual void GetRange(QString text, int* min, int* max) = 0;
    virtual void GetEnumValues(QString text, QMap<int, QString>* values) = 0;
    virtual QString GetEnumName(QString text, QVariant value) = 0;
    // Any loaded module when module is empty or not loaded; "" when not found.
    virtual QString ResolveOid(QString name, QString module) = 0;
    virtual QString GetNumericOid(QString text) = 0;
    // 0 valid, 1 nothing loaded, 2 unknown node, 3 not convertible, 4 out of range,
    // 5 type not supported.
    virtual int ValidateValue(QString text, QVariant value) = 0;
    // False, with out null, when the binding cannot be converted or nothing is loaded.
    virtual bool VarbindToValue(QVariant* out, const SnmpValue& binding) = 0;
    // Replaces the binding's value with the SNMP type the MIB gives the object; 0 done,
    // 1 nothing loaded or no type, 2 unknown node, 3 value not of the type's form (an
    // IP address or OID that is none), 5 not supported.
    virtual int ValueToVarbind(QString oid, QVariant value, SnmpValue* binding) = 0;
    ~ISMIData() override = default;

signals:
    // Emitted while the database is locked: receivers must not call it.
    void BeforeDataChanged();
    void AfterDataChanged();
};
