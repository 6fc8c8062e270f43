#pragma once

#include "ConfigStorage.h"
#include "IModule.h"
#include "PendingConsent.h"
#include "SecretStore.h"

#include <QObject>
#include <QStringList>
#include <QUuid>

class CConfigAction;
class EventSettingsKeeper;
class IKernel;
class QAction;
class QWidget;

// New, load and save of the network configuration: the actions the program triggers
// by name at start, after each login and at exit, and the operator's commands in the
// files menu.
class CConfigModule : public QObject, public IModule
{
    Q_OBJECT
public:
    explicit CConfigModule(IKernel* kernel);
    ~CConfigModule() override;

    void Shutdown() override;
    void GetActions(QList<ActionDesc>* actions) override;
    void CreatePages(UiParams* tabs) override;

private slots:
    void OnNewAtStart();
    void OnLoadSilent();
    void OnSaveSilent();
    void OnSaveGui();
    void OnLoggedIn();
    void OnNew();
    void OnOpen();
    void OnSave();
    void OnSaveAs();

private:
    QWidget* Window() const;
    // The folder of the configuration in use, where its file dialogs open; empty without one
    // (they then open where the operator's files go, never in the working folder).
    QString LastConfigFolder() const;
    void AddTriggeredAction(const QString& objectName, void (CConfigModule::*slot)());
    void AddCommand(const QString& objectName, const QString& text, const QString& picture,
                    void (CConfigModule::*slot)());

    void NewConfiguration();
    bool LoadConfiguration(const QString& path);
    bool SaveConfiguration(const QString& path);
    // The mandatory folders come from the search path; the preloaded files always load.
    // The event types' rebuild keeps its defaults: the caller sets them afterwards.
    void LoadMibSet(const QStringList& folders, const QStringList& files);
    // Offers to save a modified configuration; false when the operator cancels.
    bool ConfirmDiscard();
    // The file last loaded or saved, or one the operator picks when there is none.
    bool SaveCurrentFile();
    bool SaveAsChosenFile();
    void ShowSecretStoreNotice();

    IKernel* m_kernel;
    SecretStore m_secrets;
    ConfigStorage m_storage;
    EventSettingsKeeper* m_eventSettings;
    PendingConsent m_consent;
    QUuid m_secretsId;
    QList<QAction*> m_triggered;
    QList<CConfigAction*> m_commands;
};
