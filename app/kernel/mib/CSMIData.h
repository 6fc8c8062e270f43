#pragma once

#include "DisplayHint.h"
#include "ISMIData.h"
#include "MibFileStatus.h"
#include "MibIndex.h"
#include "MibNameSnapshot.h"
#include "MibTreeChild.h"
#include "MibTreeEntry.h"

#include <QHash>
#include <QMutex>

#include <atomic>
#include <optional>

class IKernel;
struct SmiModule;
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
    // The search folders as a list, so that no folder is split at a separator.
    void SetSearchFolders(const QStringList& folders);
    // False for a folder libsmi's search path cannot hold (its path has ":").
    static bool IsSearchableFolder(const QString& folder);
    // What became of each file of the last load, in the order of GetUserFiles.
    QList<MibFileStatus> GetFileStatuses() const;
    // The operator gave up the last load; the set before it was loaded again.
    bool WasLastLoadCancelled() const;
    // The most CPU time the check of a load may use for one file before the file is left out.
    void SetCheckStepLimit(int milliseconds);
    // The nodes right below the node of the OID, in the tree's order; none for an OID
    // that is no node.
    void GetChildren(const QString& oid, QList<MibTreeChild>* children);
    // The nodes below the node of the OID, all levels.
    int CountBelow(const QString& oid);
    // The notifications and notification groups below the node of the OID, each after
    // its descendants.
    void GetNotifications(const QString& rootOid, QList<MibTreeEntry>* entries);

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

signals:
    // After a load that refused or left out files, for whoever tells the operator: the
    // report's title, the words before the list, one "file: reason" line per file and the
    // advice after them.
    void FilesSetAside(const QString& title, const QString& intro, const QStringList& lines, const QString& advice);

private:
    // Loads a set and gives what became of its files; `restoring` for the return to the
    // set before a cancelled load.
    // `previous`, the index of the state before, goes with that state.
    int RunLoad(const QStringList& folders, const QStringList& files, bool restoring, MibIndex previous,
                QList<MibFileStatus>* statuses);
    // Logs the files that were refused or left out and reports them.
    void ReportSetAside(const QList<MibFileStatus>& statuses);
    // Says once that the check program is missing and files load without it.
    void ReportUnchecked();

    // The helpers below expect the lock to be held.
    void DropLocked();
    SmiModule* LoadedModule(const QString& name) const;
    // The index's node of a name or numeric OID and its definition; -1 when none.
    int FindIndexNode(const QString& text, SmiNode** definition) const;
    // The index's node of exactly this name or numeric OID; -1 when none.
    int TreeNode(const QString& text) const;
    SmiNode* FindNode(const QString& text) const;
    QString NumericOidLocked(const QString& text) const;
    // While a load runs: the name the set before it gave the OID, or the OID; none
    // when there is no copy of a set (the next one is in, or there was none).
    std::optional<QString> PreviousName(const QString& oid, bool qualified) const;
    // While a load runs: the OID the set before it gave the name, in `module` first.
    std::optional<QString> PreviousNames(const QString& name, const QString& module) const;
    // The display hint of an OCTET STRING type, its own or the nearest parent type's;
    // none for a type without one or whose hint shows text only.
    static std::optional<DisplayHint> ValueHint(SmiType* type);
    // How an OCTET STRING value is shown: by its object's display hint, else as
    // SnmpOctets shows it.
    QString OctetsText(const SnmpValue& binding);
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
    bool m_loading = false;
    bool m_cancelled = false;
    // The print of the loaded set; empty when the next load must be made whatever it asks.
    QByteArray m_fingerprint;
    // The last load ran without the check program, which is missing.
    bool m_unchecked = false;
    // The operator was told so.
    bool m_toldUnchecked = false;
    int m_checkStepLimit;
    QList<MibFileStatus> m_statuses;
    // The loaded modules by name: lookups never make libsmi load one.
    QHash<QByteArray, SmiModule*> m_modules;
    MibIndex m_index;
    // While a load runs: the names of the set before it, for the look-ups of names.
    MibNameSnapshot m_previousNames;
    mutable QMutex m_previousNamesLock;
    // The notifications below the MIB tree's root, found with the load.
    QList<MibTreeEntry> m_notifications;
};
