// The program under the English interface chosen at start: the staged translations load,
// nothing of the main window and its dialogs is left in Russian, and the texts that the
// code compares after translation still match.
#include "CEventsModel.h"
#include "CLanguages.h"
#include "CMainWindow.h"
#include "EventTestDoubles.h"
#include "FakeKernel.h"
#include "FakeSMIData.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ILink.h"
#include "InterfaceLocale.h"
#include "ItemParams.h"
#include "LinkParams.h"
#include "LoginAnswer.h"
#include "MibTrapCollector.h"
#include "MibTreeEntry.h"
#include "ModalBoxAnswerer.h"
#include "ProgramFolder.h"
#include "ProgramSettingsFixture.h"
#include "RussianLeft.h"
#include "ScreenShot.h"
#include "UserFileFixture.h"
#include "WindowGeometry.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The language dialog lists each language by its own name.
const QStringList kNativeNames{QStringLiteral("m_Combo_LanguageNames")};

// Closes a dialog that the answerer handed over.
void Close(QWidget* dialog)
{
    if (auto* box = qobject_cast<QDialog*>(dialog))
        box->reject();
    else
        dialog->close();
}

// Scans the next dialog that opens, then closes it. With `button`, the button's own
// dialog (answered by a handler queued here) is opened first; the click runs from the
// event loop, where the answerer's timer can fire again.
std::function<void(QWidget*)> ScanDialog(ModalBoxAnswerer* answerer, QStringList* found, QStringList* seen,
                                         const QString& button = QString())
{
    return [=](QWidget* dialog) {
        seen->append(QString::fromLatin1(dialog->metaObject()->className()));
        *found += RussianLeft::InWindow(dialog, kNativeNames);
        ScreenShot::Take(dialog, QStringLiteral("en-") + seen->last());
        // English titles are longer than the Russian ones the forms were drawn for.
        if (dialog->width() < WindowGeometry::TitleBarWidth(dialog))
            found->append(QStringLiteral("%1 title cut: %2").arg(seen->last(), dialog->windowTitle()));
        if (button.isEmpty()) {
            Close(dialog);
            return;
        }
        auto* push = dialog->findChild<QPushButton*>(button);
        if (!push) {
            found->append(QStringLiteral("no button %1").arg(button));
            Close(dialog);
            return;
        }
        answerer->HandleNextDialog(ScanDialog(answerer, found, seen));
        QTimer::singleShot(0, dialog, [dialog, push] {
            push->click();
            Close(dialog);
        });
    };
}

} // namespace

class TestEnglish : public QObject
{
    Q_OBJECT

private:
    CMainWindow* Window();

    ModalBoxAnswerer m_answerer;
    std::unique_ptr<CMainWindow> m_window;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void comparedTexts_data();
    void comparedTexts();
    void rebuiltTreeHasOneUngroupedGroupFirst();
    void mainWindow();
    void dialogs_data();
    void dialogs();
    void linkAndPrintDialogs();
    void noneForAbsentChoices_data();
    void noneForAbsentChoices();
    void datesInEnglish();
};

void TestEnglish::initTestCase()
{
    ProgramSettingsFixture::Prepare();
    QSettings().setValue(QStringLiteral("Languages/Language"), QStringLiteral("English"));
    qputenv("QUAXEL_PROGRAM_DIR", qgetenv("QUAXEL_STAGE_DIR"));
    CLanguages::InitLanguage();
    QCOMPARE(CLanguages::CurrentLanguageCode(), QStringLiteral("en"));
}

void TestEnglish::cleanupTestCase()
{
    m_window.reset();
}

CMainWindow* TestEnglish::Window()
{
    if (!m_window) {
        UserFileFixture::Create(QStringLiteral("english"), {QStringLiteral("guest::1"), QStringLiteral("op:p2:2"),
                                                            QStringLiteral("root:secret:5")});
        m_window = std::make_unique<CMainWindow>();
        m_window->UpdateActionsForRole();
        m_answerer.HandleNextDialog(LoginAnswer(QStringLiteral("root"), QStringLiteral("secret")));
        m_window->OnLogin();
        m_window->show();
    }
    return m_window.get();
}

void TestEnglish::comparedTexts_data()
{
    // clang-format off
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("contexts");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("module");
    // The current-events page filters the confirmation column by its "no".
    QTest::newRow("not confirmed") << "Нет" << QStringList{"CChrondaModel", "CModule"} << "No"
                                   << "Chronda";
    // The event model finds the collector's group of ungrouped notifications by name.
    QTest::newRow("ungrouped") << "Без группировки" << QStringList{"MibTrapCollector", "CEventsModel"}
                               << "Ungrouped" << "";
    // clang-format on
}

// Every context of a compared text translates it alike, the modules' files included:
// each file staged in Languages/en/ has been loaded.
void TestEnglish::comparedTexts()
{
    QFETCH(QString, source);
    QFETCH(QStringList, contexts);
    QFETCH(QString, english);
    QFETCH(QString, module);
    if (!module.isEmpty()) {
        // A renamed or lost translation fails here rather than passing unchecked.
        const QString name = module.toLower();
        const QString tsFile = qEnvironmentVariable("QUAXEL_SOURCE_DIR")
                               + QStringLiteral("/modules/%1/translations/%2_en.ts").arg(module, name);
        QVERIFY2(QFile::exists(tsFile), qPrintable(tsFile));
        QVERIFY(QFile::exists(ProgramFolder::FilePath(QStringLiteral("Languages/en/%1_en.qm").arg(name))));
    }
    const QByteArray text = source.toUtf8();
    for (const QString& context : contexts)
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), text.constData()), english);
}

// The tree rebuilt from a MIB's notifications, one of them in no group: a single
// "Ungrouped" group, first, holds it beside the default type.
void TestEnglish::rebuiltTreeHasOneUngroupedGroupFirst()
{
    MibTrapCollector collector(nullptr);
    MibTreeEntry group;
    group.isNotificationGroup = true;
    group.name = QStringLiteral("linkGroup");
    group.members = QStringList{QStringLiteral("linkDown")};
    collector.AddEntry(group);
    MibTreeEntry alone;
    alone.isNotification = true;
    alone.name = QStringLiteral("coldStart");
    collector.AddEntry(alone);
    MibTreeEntry member;
    member.isNotification = true;
    member.name = QStringLiteral("linkDown");
    collector.AddEntry(member);

    FakeSMIData smi;
    smi.SetResolveTable({{QStringLiteral("coldStart"), QStringLiteral("1.3.6.1.6.3.1.1.5.1")},
                         {QStringLiteral("linkDown"), QStringLiteral("1.3.6.1.6.3.1.1.5.3")}});
    FakeKernel kernel;
    kernel.smiData = &smi;
    RecordingEventSink sink;
    CEventsModel model(&kernel, &sink);
    model.RebuildTree(collector.GetTypesByGroup());

    QCOMPARE(model.rowCount(), 2);
    const QModelIndex ungrouped = model.index(0, 0);
    QCOMPARE(ungrouped.data().toString(), QStringLiteral("Ungrouped"));
    QCOMPARE(model.rowCount(ungrouped), 2);
    QCOMPARE(model.index(0, 0, ungrouped).data().toString(), QStringLiteral("default"));
    QCOMPARE(model.index(1, 0, ungrouped).data().toString(), QStringLiteral("coldStart"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("linkGroup"));
}

// The window with its menus, tool bars, docks, trees and status line, root logged in.
void TestEnglish::mainWindow()
{
    CMainWindow* window = Window();
    QStringList found = RussianLeft::InWindow(window);
    found += RussianLeft::InActions(window->findChildren<QAction*>());
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isWindow())
            found += RussianLeft::InWindow(child);
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestEnglish::dialogs_data()
{
    // clang-format off
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("dialogs");
    // "button" is pressed in the first dialog to open the second one.
    QTest::newRow("about") << "AboutAction" << "" << QStringList{"AboutDialog"};
    QTest::newRow("settings") << "EditSettingsAction" << "" << QStringList{"CSettingsDialog"};
    QTest::newRow("MIB paths") << "EditMIBPathsAction" << "" << QStringList{"CSMIPathDialog"};
    QTest::newRow("language") << "SelectLanguageAction" << "" << QStringList{"CDialog_LangSelection"};
    QTest::newRow("SNMP settings") << "EditSNMPSettingsAction" << "" << QStringList{"CSNMPSettingsDlg"};
    QTest::newRow("hub names") << "SNMPcHubnamesAction" << "" << QStringList{"CSNMPcHubnamesDlg"};
    QTest::newRow("accounts, new account") << "ManageAccountsAction" << "addAccountBtn"
                                           << QStringList{"AuthoriseManageDialog", "AccountDialog"};
    QTest::newRow("own password") << "ChangePasswordAction" << "" << QStringList{"AccountDialog"};
    QTest::newRow("login") << "LoginAction" << "" << QStringList{"LoginDialog"};
    QTest::newRow("registration") << "RegisterAction" << "" << QStringList{"RegisterDlg"};
    QTest::newRow("priorities") << "EditEventPropertiesAction" << "" << QStringList{"CEventPriorityPropertiesDlg"};
    QTest::newRow("mailing groups, new group") << "EditMailingParamsAction" << "m_Button_Add"
                                               << QStringList{"CMailingParamsGroupsDlg", "CMailingParamsDlg"};
    QTest::newRow("syslog") << "SyslogSettingsAction" << "" << QStringList{"CSyslogSettingsDlg"};
    QTest::newRow("new device") << "AddApparatureAction" << "" << QStringList{"CItemDialog"};
    QTest::newRow("event type") << "EditEventAction" << "" << QStringList{"CEventTypePropertiesDlg"};
    // clang-format on
}

void TestEnglish::dialogs()
{
    QFETCH(QString, action);
    QFETCH(QString, button);
    QFETCH(QStringList, dialogs);

    CMainWindow* window = Window();
    window->eventsTreeView->setCurrentIndex(
        window->eventsTreeView->model()->index(0, 0, window->eventsTreeView->model()->index(0, 0)));
    auto* command = window->findChild<QAction*>(action);
    QVERIFY(command);
    QVERIFY(command->isEnabled());

    QStringList found;
    QStringList seen;
    m_answerer.Clear();
    m_answerer.HandleNextDialog(ScanDialog(&m_answerer, &found, &seen, button));
    command->trigger();
    QCOMPARE(seen, dialogs);
    for (const ModalBoxAnswerer::Seen& box : m_answerer.SeenBoxes())
        found += RussianLeft::InTexts(QStringLiteral("message box"), {box.title, box.text});
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    QVERIFY(!QApplication::activeModalWidget());
}

// Dialogs that need a map with devices and a link.
void TestEnglish::linkAndPrintDialogs()
{
    CMainWindow* window = Window();
    IItemsContainer* items = window->GetKernel()->GetItemsContainer();
    ItemParams device;
    items->InitItemParams(&device, 1);
    const int before = items->GetRootItem()->GetChildCount();
    items->CreateItem(items->GetRootItem(), &device, true, true);
    items->CreateItem(items->GetRootItem(), &device, true, true);
    QCOMPARE(items->GetRootItem()->GetChildCount(), before + 2);
    LinkParams link;
    items->InitLinkParams(&link);
    items->CreateLink(items->GetRootItem()->GetChild(before), items->GetRootItem()->GetChild(before + 1),
                      QStringLiteral("uplink"), &link);
    QList<ILink*> links;
    items->GetAllLinks(&links);
    QCOMPARE(links.size(), 1);

    QStringList found;
    QStringList seen;
    m_answerer.Clear();
    m_answerer.HandleNextDialog(ScanDialog(&m_answerer, &found, &seen));
    window->ExecLinkDialog(links.first());
    QCOMPARE(seen, QStringList{QStringLiteral("CLinkDialog")});

    m_answerer.HandleNextDialog(ScanDialog(&m_answerer, &found, &seen));
    window->findChild<QAction*>(QStringLiteral("PrintAction"))->trigger();
    QCOMPARE(seen, (QStringList{QStringLiteral("CLinkDialog"), QStringLiteral("CDialog_Printing")}));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestEnglish::noneForAbsentChoices_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("combos");
    QTest::newRow("protocols") << "AddApparatureAction" << QStringList{"snmpv3AuthTypeCombo", "snmpv3PrivTypeCombo"};
    QTest::newRow("marker") << "EditEventPropertiesAction" << QStringList{"m_Combo_Shapes"};
}

// No protocol and no marker read "None", not the "No" of a yes/no answer.
void TestEnglish::noneForAbsentChoices()
{
    QFETCH(QString, action);
    QFETCH(QStringList, combos);
    QStringList first;
    m_answerer.Clear();
    m_answerer.HandleNextDialog([&](QWidget* dialog) {
        for (const QString& name : combos) {
            auto* combo = dialog->findChild<QComboBox*>(name);
            first.append(combo ? combo->itemText(0) : QStringLiteral("no %1").arg(name));
        }
        Close(dialog);
    });
    Window()->findChild<QAction*>(action)->trigger();
    QCOMPARE(first, QStringList(combos.size(), QStringLiteral("None")));
}

// Dates written into texts (the mails' "Date/time") follow the interface's language.
void TestEnglish::datesInEnglish()
{
    QCOMPARE(InterfaceLocale().language(), QLocale::English);
}

QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
