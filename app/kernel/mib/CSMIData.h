#pragma once

#include "ISMIData.h"

#include <QMutex>

#include <atomic>
#include <optional>

class IKernel;
struct SmiNode;
struct SmiType;

// The MIB database over libsmi. libsmi keeps one state per process, so there is one
// instance at a time; every use of the library is serialised by the instance's lock.
class CSMIData : public ISMIData
{
    Q_OBJECT

public:
    CSMIData();
    ~CSMIData() override;

    void SetKernel(IKernel* kernel);
    // Names of all loaded modules, imported ones included, in libsmi's order.
    void GetLoadedModules(QStringList* modules);
    // For the event types' collector: is the node a notification or a notification
    // group, its descriptor and, for a group, its members' descriptors.
    void GetNotificationInfo(const QString& oid, bool* isNotification, bool* isNotificationGroup, QString* name,
                             QStringList* members);
    // Set by the MIB paths dialog after a load; part of the kernel's modified state.
    bool IsModified() const;
    void SetModified(bool modified);

    void SetSearchPaths(QString paths) override;
    QStringList GetSearchPaths() override;
    bool LoadModules(QStringList folders, QStringList files) override;
    QStringList GetUserFolders() override;
    QStringList GetUserFiles() override;
    void EditMibPaths() override;
    void GetNodeInfo(QString text, MibNodeInfo* info) override;
    int GetOidLength(QString text) override;
    bool IsWritable(QString text) override;
    QString GetFirstChildOid(QString text) override;
    QString GetNextSiblingOid(QString text) override;
    QString RenderName(QString oid, bool qualified) override;
    int GetValueKind(QString text) override;
    void GetRange(QString text, int* min, int* max) override;
    void GetEnumValues(QString text, QMap<int, QString>* values) override;
    QString GetEnumName(QString text, QVariant value) override;
    QString ResolveOid(QString name, QString module) override;
    QString GetNumericOid(QString text) override;
    int ValidateValue(QString text, QVariant value) override;
    bool VarbindToValue(QVariant* out, const SnmpValue& binding) override;
    int ValueToVarbind(QString oid, QVariant value, SnmpValue* binding) override;

private:
    // The helpers below expect the lock to be held.
    SmiNode* FindNode(const QString& text) const;
    QString NumericOidLocked(const QString& text) const;
    // The bytes an OCTET STRING object of this type is set to; none when the value
    // does not fit the type (an IpAddress that is not a dotted quad).
    std::optional<QByteArray> OctetsForType(SmiType* type, const QVariant& value) const;
    std::optional<QString> OidValueText(const QString& text) const;

    IKernel* m_kernel = nullptr;
    QStringList m_searchPaths;
    QStringList m_userFolders;
    QStringList m_userFiles;
    // Tested once without the lock for a quick answer, and again under it.
    std::atomic<bool> m_loaded = false;
    QMutex m_lock;
    bool m_modified = false;
};
