#pragma once

#include "ISMIData.h"

#include <QMutex>

// A MIB database for tests: ResolveOid answers from a settable table of names to numeric
// OIDs (a numeric OID of the table resolves to itself); every other lookup finds nothing.
// Callable from any thread.
class FakeSMIData : public ISMIData
{
    Q_OBJECT
public:
    void SetResolveTable(const QMap<QString, QString>& nameToOid);
    void AddResolve(const QString& name, const QString& numericOid);

    void SetSearchPaths(QString) override {}
    QStringList GetSearchPaths() override { return {}; }
    bool LoadModules(QStringList, QStringList) override { return true; }
    QStringList GetUserFolders() override { return {}; }
    QStringList GetUserFiles() override { return {}; }
    void EditMibPaths() override {}
    void GetNodeInfo(QString, MibNodeInfo*) override {}
    int GetOidLength(QString) override { return 0; }
    bool IsWritable(QString) override { return false; }
    QString GetFirstChildOid(QString) override { return {}; }
    QString GetNextSiblingOid(QString) override { return {}; }
    QString RenderName(QString oid, bool) override { return oid; }
    int GetValueKind(QString) override { return 6; }
    void GetRange(QString, int*, int*) override {}
    void GetEnumValues(QString, QMap<int, QString>* values) override { values->clear(); }
    QString GetEnumName(QString, QVariant value) override { return value.toString(); }
    QString ResolveOid(QString name, QString module) override;
    QString GetNumericOid(QString text) override { return ResolveOid(text, QString()); }
    int ValidateValue(QString, QVariant) override { return 1; }
    bool VarbindToValue(QVariant* out, const SnmpValue&) override;
    int ValueToVarbind(QString, QVariant, SnmpValue*) override { return 1; }

private:
    mutable QMutex m_mutex;
    QMap<QString, QString> m_table;
};
