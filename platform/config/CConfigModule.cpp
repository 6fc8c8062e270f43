/*
 * Creates, loads and saves the network configuration for the program and the operator. The program
 * triggers hidden actions by name, the operator uses four commands, and both end in
 * NewConfiguration, LoadConfiguration or SaveConfiguration. The last file name in the settings
 * says which file the map belongs to, and m_secretsId goes with that file's secrets. Both must
 * change together with the map, or a later save would go to the wrong place.
 */
#include "CConfigModule.h"

#include "CConfigAction.h"
#include "ConfigBuilder.h"
#include "ConfigCapture.h"
#include "ConfigDocument.h"
#include "EventSettingsKeeper.h"
#include "FileDialogFolder.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISNMPcHubnames.h"
#include "ISettings.h"
#include "PlainMessageBox.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QWidget>

namespace {
Q_LOGGING_CATEGORY(lcConfig, "quaxel.config")
} // namespace

// The actions are created with the main window as parent or passed to the kernel's command class,
// so the kernel must already have its main window here.
CConfigModule::CConfigModule(IKernel* kernel)
    : m_kernel(kernel)
    , m_storage(&m_secrets)
    , m_eventSettings(new EventSettingsKeeper(kernel, this))
    , m_consent(kernel, m_eventSettings)
    , m_secretsId(QUuid::createUuid())
{
    AddTriggeredAction(QStringLiteral("Action_NewConfig"), &CConfigModule::OnNewAtStart);
    AddTriggeredAction(QStringLiteral("Action_LoadConfig_Silent"), &CConfigModule::OnLoadSilent);
    AddTriggeredAction(QStringLiteral("Action_SaveConfig_Silent"), &CConfigModule::OnSaveSilent);
    AddTriggeredAction(QStringLiteral("Action_SaveConfig_GUI"), &CConfigModule::OnSaveGui);
    AddTriggeredAction(QStringLiteral("Action_LoggedIn"), &CConfigModule::OnLoggedIn);
    AddCommand(QStringLiteral("NewConfigAction"), tr("Новая конфигурация"), QStringLiteral(":/config_new.png"),
               &CConfigModule::OnNew);
    AddCommand(QStringLiteral("OpenConfigAction"), tr("Открыть конфигурацию..."), QStringLiteral(":/config_open.png"),
               &CConfigModule::OnOpen);
    AddCommand(QStringLiteral("SaveConfigAction"), tr("Сохранить конфигурацию"), QStringLiteral(":/config_save.png"),
               &CConfigModule::OnSave);
    AddCommand(QStringLiteral("SaveConfigAsAction"), tr("Сохранить конфигурацию как..."),
               QStringLiteral(":/config_saveas.png"), &CConfigModule::OnSaveAs);
}

CConfigModule::~CConfigModule()
{
    // The actions live in the main window but their code in this library.
    qDeleteAll(m_commands);
    qDeleteAll(m_triggered);
}

void CConfigModule::Shutdown() {}

// The commands are numbered from 1 in the order the constructor added them: new, open, save, save
// as. The actions triggered by name are not offered.
void CConfigModule::GetActions(QList<ActionDesc>* actions)
{
    const QStringList places{QStringLiteral("filesMenu"), QStringLiteral("filesToolbar")};
    int order = 1;
    for (CConfigAction* command : std::as_const(m_commands))
        actions->append(ActionDesc{command, places, order++});
}

void CConfigModule::CreatePages(UiParams*) {}

QWidget* CConfigModule::Window() const
{
    return m_kernel->GetMainWindow();
}

void CConfigModule::AddTriggeredAction(const QString& objectName, void (CConfigModule::*slot)())
{
    // A direct child of the main window, enabled whoever is logged in: the program
    // triggers it by name, and a disabled action would ignore the trigger.
    auto* action = new QAction(Window());
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, slot);
    m_triggered.append(action);
}

void CConfigModule::AddCommand(const QString& objectName, const QString& text, const QString& picture,
                               void (CConfigModule::*slot)())
{
    auto* command = new CConfigAction(m_kernel, objectName, text, picture);
    connect(command, &QAction::triggered, this, slot);
    m_commands.append(command);
}

void CConfigModule::OnNewAtStart()
{
    NewConfiguration();
    // The stored file stays only when it is about to be loaded: otherwise a save at
    // exit would write this new map over a file that was never opened.
    ISettings* settings = m_kernel->GetSettings();
    if (settings->GetLastConfigFileName().isEmpty() || !settings->GetLastConfigAutoLoad())
        settings->SetLastConfigFileName(QString());
}

// The program passes the file path as the text of the action, which is why the sender is needed.
// Called without a sending action, the slot does nothing.
void CConfigModule::OnLoadSilent()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (action && !LoadConfiguration(action->text())) {
        // The map is not that file's: a save at exit must not overwrite it.
        m_kernel->GetSettings()->SetLastConfigFileName(QString());
    }
}

// The path again comes in the action's text. The result can be ignored because SaveConfiguration
// reports a failure itself.
void CConfigModule::OnSaveSilent()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (action)
        SaveConfiguration(action->text());
}

void CConfigModule::OnSaveGui()
{
    SaveAsChosenFile();
}

void CConfigModule::OnLoggedIn()
{
    m_consent.AskAllowed(Window());
}

void CConfigModule::OnNew()
{
    if (!ConfirmDiscard())
        return;
    NewConfiguration();
    // Cleared only after the question, since saving the old map there still needs its file name.
    // From now on a save asks for a file.
    m_kernel->GetSettings()->SetLastConfigFileName(QString());
}

void CConfigModule::OnOpen()
{
    if (!ConfirmDiscard())
        return;
    const QString path = FileDialogFolder::GetOpenFileName(
        Window(), tr("Открыть конфигурацию"), tr("Конфигурации сети (*.qxc);;Все файлы (*)"), LastConfigFolder());
    // An empty path means the dialog was cancelled. When loading fails the file name stays,
    // because the map on screen is still the one from that file.
    if (!path.isEmpty())
        LoadConfiguration(path);
}

void CConfigModule::OnSave()
{
    SaveCurrentFile();
}

void CConfigModule::OnSaveAs()
{
    SaveAsChosenFile();
}

// A map that has no file yet is sent to the file dialog, so false can also mean that the operator
// cancelled.
bool CConfigModule::SaveCurrentFile()
{
    const QString path = m_kernel->GetSettings()->GetLastConfigFileName();
    return path.isEmpty() ? SaveAsChosenFile() : SaveConfiguration(path);
}

bool CConfigModule::SaveAsChosenFile()
{
    const QString path =
        FileDialogFolder::GetSaveFileName(Window(), tr("Сохранить конфигурацию как"),
                                          tr("Конфигурации сети (*.qxc);;Все файлы (*)"), {}, LastConfigFolder());
    return !path.isEmpty() && SaveConfiguration(path);
}

QString CConfigModule::LastConfigFolder() const
{
    const QString last = m_kernel->GetSettings()->GetLastConfigFileName();
    return last.isEmpty() ? QString() : QFileInfo(last).absolutePath();
}

// True means that the current map may be replaced. Saving counts only if it succeeds: a failed
// save or a cancelled file dialog returns false and keeps the map. Closing the question is treated
// like Cancel.
bool CConfigModule::ConfirmDiscard()
{
    if (!m_kernel->IsModified())
        return true;
    switch (QMessageBox::question(Window(), tr("Конфигурация изменена"),
                                  tr("Сохранить изменения текущей конфигурации?"),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Save:
        return SaveCurrentFile();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void CConfigModule::NewConfiguration()
{
    m_eventSettings->Watch();
    IItemsContainer* items = m_kernel->GetItemsContainer();
    items->DeleteAll();
    items->ShowCurrentContainer();
    // Numbering restarts only once the old items are gone, so new items cannot get the number of
    // one still in the map.
    items->SetNextUID(1);
    m_kernel->ResetEventSettings();
    m_kernel->GetSNMPcHubnames()->Load();
    // With empty lists only the preloaded MIB files from the settings are loaded.
    LoadMibSet({}, {});
    m_eventSettings->Forget();
    m_consent.Clear();
    // The new map gets its own id, so it does not share secrets with the configuration shown
    // before.
    m_secretsId = QUuid::createUuid();
    // This comes last, so that changes made while clearing do not leave the empty map marked as
    // modified.
    m_kernel->ClearModified();
}

// Reads the whole file into a document before touching the map, so a file that cannot be read
// leaves the map, the file name and the secrets id as they were. Only then is the map built and
// its file remembered.
bool CConfigModule::LoadConfiguration(const QString& path)
{
    m_eventSettings->Watch();
    ConfigDocument document;
    QString error;
    QString warning;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = m_storage.Load(path, &document, &error, &warning);
    // The wait cursor ends before any message box, where the operator has to click.
    QGuiApplication::restoreOverrideCursor();
    ShowSecretStoreNotice();
    if (!read) {
        qCWarning(lcConfig, "Configuration %s not loaded: %s", qPrintable(path), qPrintable(error));
        PlainMessageBox::Show(Window(), QMessageBox::Warning, tr("Загрузка конфигурации"),
                              tr("Не удается загрузить конфигурацию из файла \"%1\".\n%2").arg(path, error));
        return false;
    }
    // This gets the document for changing and must run before Build, which then works with
    // whatever is left in it.
    m_consent.Hold(path, &document);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ConfigBuilder::Build(m_kernel, document);
    LoadMibSet(document.mibFolders, document.mibFiles);
    // Loading the MIB files makes the main window rebuild the event types, so the file's settings
    // are applied after it; earlier they would be lost in the rebuild.
    m_eventSettings->Apply(document.eventTypes);
    // Kept so that the next save to the same file writes the same id again.
    m_secretsId = document.secretsId;
    m_kernel->GetSettings()->SetLastConfigFileName(path);
    m_kernel->ClearModified();
    QGuiApplication::restoreOverrideCursor();
    // A warning does not stop the loading; it is shown once the map is complete.
    if (!warning.isEmpty())
        PlainMessageBox::Show(Window(), QMessageBox::Warning, tr("Загрузка конфигурации"), warning);
    m_consent.AskAllowed(Window());
    return true;
}

// Gathers the map into a document and writes it. The file name, the secrets id and the modified
// mark change only after success, so a failed save under a new name leaves the map tied to its old
// file and still marked as modified.
bool CConfigModule::SaveConfiguration(const QString& path)
{
    m_eventSettings->Watch();
    ConfigDocument document;
    ConfigCapture::Take(m_kernel, &document);

    document.eventTypes = m_eventSettings->Collect();
    // Runs after the map and event types have been collected, so it has the last word on what is
    // saved.
    m_consent.KeepInSave(&document);
    // A file saved under another name is another configuration with secrets of its own.
    const bool sameFile = QFileInfo(path) == QFileInfo(m_kernel->GetSettings()->GetLastConfigFileName());
    // Example: a map loaded from a.qxc and saved as b.qxc gets a new id. Once that succeeds b.qxc
    // is the last file, so the next plain save keeps the id.
    document.secretsId = sameFile ? m_secretsId : QUuid::createUuid();
    QString error;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = m_storage.Save(path, document, &error);
    QGuiApplication::restoreOverrideCursor();
    ShowSecretStoreNotice();
    if (!saved) {
        qCWarning(lcConfig, "Configuration %s not saved: %s", qPrintable(path), qPrintable(error));
        PlainMessageBox::Show(Window(), QMessageBox::Warning, tr("Сохранение конфигурации"),
                              tr("Не удается сохранить конфигурацию в файл \"%1\".\n%2").arg(path, error));
        return false;
    }
    m_secretsId = document.secretsId;
    m_kernel->GetSettings()->SetLastConfigFileName(path);
    m_kernel->ClearModified();
    return true;
}

void CConfigModule::LoadMibSet(const QStringList& folders, const QStringList& files)
{
    // The main window rebuilds the MIB tree and the event types while the database
    // announces the new modules.
    m_eventSettings->SetSuspended(true);
    // The preloaded files come first, then those of the configuration. A failure only shows a
    // warning: the caller goes on, and the suspension is lifted in either case.
    if (!m_kernel->GetSMIData()->LoadModules(folders, m_kernel->GetSettings()->GetPreloadedMIBFiles() + files))
        QMessageBox::warning(Window(), tr("Загрузка MIB-файлов"), tr("Не удается загрузить MIB-файлы"));
    m_eventSettings->SetSuspended(false);
}

// Called after each load and save, before the result is looked at, so the notice also appears when
// the file operation failed.
void CConfigModule::ShowSecretStoreNotice()
{
    const QString notice = m_secrets.TakeFallbackNotice();
    if (!notice.isEmpty())
        PlainMessageBox::Show(Window(), QMessageBox::Information, tr("Хранилище секретов"), notice);
}
