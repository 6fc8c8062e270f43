/*
 * Checks the item properties dialog by driving its widgets and comparing the result with the item
 * it edits. A test creates an item in a CItemsContainer, opens a dialog on it, changes widgets
 * directly, then presses OK or Cancel and reads back the item, the boxes that were raised and what
 * the kernel recorded. The kernel, host, container, parent window and box answerer are rebuilt by
 * init() for every test function and every data row, so no state carries over. DialogKernel also
 * serves as a probe: the dialog calls it in the middle of storing, and it notes whether the
 * registry lock is held and how much of the item is already written.
 */
#include "CItem.h"
#include "CItemDialog.h"
#include "CItemsContainer.h"
#include "COidTreeModel.h"
#include "CSMIData.h"
#include "ItemParams.h"
#include "MibTrapCollector.h"
#include "ModalBoxAnswerer.h"
#include "TestMapHost.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QImage>
#include <QMutex>
#include <QtTest>

#include <memory>

namespace {

// A kernel with picture names and a confirmation that looks at the registry
// lock and at what the item already holds when it is called.
class DialogKernel : public FakeKernel
{
public:
    void EnumPixmapNames(const QString& pattern, QStringList* names) override
    {
        // The output list is emptied first, so the caller gets exactly pixmapNames whatever it
        // passed in. The pattern is recorded but not applied, so a test has to supply names that
        // already fit it.
        names->clear();
        patterns.append(pattern);
        names->append(pixmapNames);
    }
    void ConfirmAllApparatEvents(quint64 uid, bool pollEventsOnly) override
    {
        // The base call comes first. This class does not fill the list that Confirmations()
        // returns, so the tests on confirmations depend on this forwarding.
        FakeKernel::ConfirmAllApparatEvents(uid, pollEventsOnly);
        // The cast relies on init() having put the container into itemsContainer before a dialog
        // can reach this method.
        auto* container = static_cast<CItemsContainer*>(itemsContainer);
        QMutex* registry = container->GetRegistryMutex();
        // tryLock() returns at once, where lock() would hang if the dialog, running on this same
        // thread, still held the mutex. The probe gives back what it took before the item is
        // looked up.
        registryFreeAtConfirm = registry->tryLock();
        if (registryFreeAtConfirm)
            registry->unlock();
        // An unknown UID leaves typeAtConfirm and macAtConfirm at their initial values, which a
        // test can tell from a real snapshot.
        if (IItem* item = container->GetItemByUID(uid)) {
            typeAtConfirm = item->GetType();
            macAtConfirm = item->GetMAC();
        }
    }

    QPixmap* GetPixmap(const QString& name) override
    {
        if (watchRegistry) {
            QMutex* registry = static_cast<CItemsContainer*>(itemsContainer)->GetRegistryMutex();
            const bool free = registry->tryLock();
            if (free)
                registry->unlock();
            // The flag is sticky: one call made under the lock is enough to set it, and later
            // calls with a free lock do not clear it.
            registryHeldAtPixmap = registryHeldAtPixmap || !free;
        }
        return FakeKernel::GetPixmap(name);
    }

    QStringList pixmapNames;
    QStringList patterns;
    // Set while OK runs: a named picture is drawn by the picture store.
    bool watchRegistry = false;
    bool registryHeldAtPixmap = false;
    // Unlike registryHeldAtPixmap, this is overwritten by each confirmation, so it describes the
    // last one. A test that relies on it should also check the number of confirmations.
    bool registryFreeAtConfirm = false;
    // The tests use item types 0 and 1, so -1 still standing here means that no confirmation found
    // its item.
    int typeAtConfirm = -1;
    QString macAtConfirm;
};

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each run. A slot
// whose name ends in _data supplies rows for the slot of the same name without the suffix, and
// each row gets its own init() and cleanup().
class TestItemDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fillsDevice();
    void fillsNetwork();
    void pictureNamesWhole();
    void lockedWithChildren();
    void typeSwitchRules();
    void containerCheckTabs();
    void checks_data();
    void checks();
    void unusedShortPasswordsPass_data();
    void unusedShortPasswordsPass();
    void storesEverything();
    void networkStoresNoAddress();
    void maskedAddressLeadingZeros();
    void confirmsPollEvents_data();
    void confirmsPollEvents();
    void typeChangedWhilePolling();
    void roleDecides();
    void pictureList();
    void unknownPicturePathKept();
    void mapPreview_data();
    void mapPreview();
    void cleanMap();
    void oidTab();
    void noOidModel();
    void cancelKeepsItem();

private:
    // A null parent means the container's root item. The tests use the returned pointer without
    // deleting it, and it must not be used after cleanup() has reset the container.
    CItem* AddItem(int type, const QString& name = QStringLiteral("dev"), IItem* parent = nullptr);
    std::unique_ptr<CItemDialog> Open(IItem* item);
    // Presses OK on the shown dialog; returns the texts of the boxes it raised.
    QStringList PressOK(CItemDialog* dialog);

    // Declared in order of dependency. Members are destroyed in reverse order, so even without
    // cleanup() the container would go before the host and the host before the kernel they were
    // built on.
    std::unique_ptr<DialogKernel> m_kernel;
    std::unique_ptr<TestMapHost> m_host;
    std::unique_ptr<CItemsContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ModalBoxAnswerer> m_answerer;
};

void TestItemDialog::init()
{
    m_kernel = std::make_unique<DialogKernel>();
    // Role 3 leaves the OK button enabled, which PressOK() needs; roleDecides() shows that role 2
    // does not. A test for another role changes this before it opens the dialog.
    m_kernel->userRole = 3;
    m_host = std::make_unique<TestMapHost>(m_kernel.get());
    m_container = std::make_unique<CItemsContainer>(m_host.get());
    // The kernel learns of the container only now, because the container needs the host and the
    // host needs the kernel. DialogKernel casts this pointer without a null check, so it must be
    // set before a dialog is used.
    m_kernel->itemsContainer = m_container.get();
    m_window = std::make_unique<QWidget>();
    m_answerer = std::make_unique<ModalBoxAnswerer>();
}

void TestItemDialog::cleanup()
{
    // Teardown runs opposite to init(). Dialogs are locals of the test functions, so they are
    // already gone when the parent window is reset here.
    m_answerer.reset();
    m_window.reset();
    m_container.reset();
    // The kernel outlives the container by a few steps, so its raw pointer is cleared to keep the
    // host's destruction from reaching a deleted container.
    m_kernel->itemsContainer = nullptr;
    m_host.reset();
    m_kernel.reset();
}

CItem* TestItemDialog::AddItem(int type, const QString& name, IItem* parent)
{
    if (!parent)
        parent = m_container->GetRootItem();
    ItemParams params;
    m_container->InitItemParams(&params, type);
    params.name = name;
    m_container->CreateItem(parent, &params, true, true);
    // The new item is fetched as the last child of its parent, which holds only as long as
    // CreateItem() appends. If it inserted elsewhere, tests would silently work on the wrong item.
    return static_cast<CItem*>(parent->GetChild(parent->GetChildCount() - 1));
}

// The caller owns the dialog and should let it go before cleanup() runs. It is shown without
// exec(), so the test keeps control and can work on the widgets straight away.
std::unique_ptr<CItemDialog> TestItemDialog::Open(IItem* item)
{
    auto dialog = std::make_unique<CItemDialog>(m_window.get(), item, m_container.get(), m_kernel.get());
    dialog->show();
    return dialog;
}

// An empty result means that no box appeared, which is also what a disabled OK button gives, since
// click() then does nothing. Tests therefore check result() or the stored values as well.
QStringList TestItemDialog::PressOK(CItemDialog* dialog)
{
    m_answerer->Clear();
    // The answer has to be armed before the click: a modal box runs its own event loop inside
    // click(), which does not return until something closes the box.
    m_answerer->AnswerBoxes(QMessageBox::Ok, 1);
    dialog->OKBtn->click();
    QStringList texts;
    for (const ModalBoxAnswerer::Seen& seen : m_answerer->SeenBoxes()) {
        // A box with an unexpected title adds an extra entry, so a comparison with a single
        // message fails and shows the title. A box titled "X" with text "Y" gives {"title: X",
        // "Y"}.
        if (seen.title != QStringLiteral("Ошибка ввода"))
            texts.append(QStringLiteral("title: ") + seen.title);
        texts.append(seen.text);
    }
    return texts;
}

void TestItemDialog::pictureNamesWhole()
{
    CItem* item = AddItem(1, QStringLiteral("router"));
    auto dialog = Open(item);
    dialog->show();
    // The width is only meaningful once the window is exposed and its layout has been applied;
    // before that the combo may still have a provisional size.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QComboBox* pictures = dialog->standartPicturesCombo;
    QCOMPARE(pictures->itemText(0), QStringLiteral("Устройство по умолчанию"));
    // As wide as its longest entry needs (icon, text and arrow), so no name is cut.
    QVERIFY2(pictures->width() >= pictures->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(pictures->width()).arg(pictures->sizeHint().width())));
}

void TestItemDialog::fillsDevice()
{
    CItem* item = AddItem(1, QStringLiteral("router"));
    item->SetDescription(QStringLiteral("<b>core</b> router"));
    item->SetMAC(QStringLiteral("0a:1b:2c:3d:4e:5f"));
    // 1500 is in milliseconds and deliberately not a whole number of seconds, which makes the
    // conversion in both directions visible further down.
    item->SetPollPeriod(1500);
    item->SetPollType(2);
    item->SetReadVersion(1);
    item->SetWriteVersion(2);
    item->SetAuthProtocol(2);
    item->SetPrivProtocol(4);
    item->SetContextEngineID(QStringLiteral("80001f88"));
    item->SetContextName(QStringLiteral("ctx"));
    item->SetNoAuthSecurityName(QStringLiteral("plain"));
    item->SetAuthSecurityName(QStringLiteral("secure"));
    item->SetAuthPassword(QStringLiteral("authpass"));
    item->SetPrivPassword(QStringLiteral("privpass"));
    item->SetSNMPPort(1161);
    item->AddOID(QStringLiteral("1.3.6.1.2.1.1"));
    item->AddOID(QStringLiteral("1.3.6.1.2.1.2"));
    auto dialog = Open(item);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Параметры устройства"));
    QCOMPARE(dialog->tabWidget->currentIndex(), 0);
    QCOMPARE(dialog->nameLineEdit->text(), QStringLiteral("router"));
    QCOMPARE(dialog->typeCombo->currentData().toInt(), 1);
    // The tags come back as literal characters, so the description must be set as plain text.
    // Loaded as HTML, it would read "core router" here and lose its markup on OK.
    QCOMPARE(dialog->descriptionTextEdit->toPlainText(), QStringLiteral("<b>core</b> router"));
    QVERIFY(!dialog->isContainerCheck->isChecked());
    QVERIFY(dialog->isContainerCheck->isEnabled());
    // The map group belongs to type 0 and is disabled for a device, while tabs 1 and 2 are enabled
    // for a device that is not a container.
    QVERIFY(!dialog->mapGroupBox->isEnabled());
    QVERIFY(dialog->tabWidget->isTabEnabled(1));
    QVERIFY(dialog->tabWidget->isTabEnabled(2));
    QCOMPARE(dialog->ipLineEdit->text(), QStringLiteral("192.168.0.1"));
    // The MAC was set in lower case and is expected in upper case, both in the field and in the
    // item after OK.
    QCOMPARE(dialog->macLineEdit->text(), QStringLiteral("0A:1B:2C:3D:4E:5F"));
    QCOMPARE(dialog->telnetLineEdit->text(), QStringLiteral("23"));
    QCOMPARE(dialog->sshLineEdit->text(), QStringLiteral("22"));
    QCOMPARE(dialog->sendPortLineEdit->text(), QStringLiteral("1161"));
    QVERIFY(dialog->isTrapCatchCheck->isChecked());
    QCOMPARE(dialog->readCommunityLineEdit->text(), QStringLiteral("public"));
    QCOMPARE(dialog->writeCommunityLineEdit->text(), QStringLiteral("private"));
    QCOMPARE(dialog->trapCommunityLineEdit->text(), QStringLiteral("trap"));
    // Password echo hides only what is drawn; text() still returns the real value, which is why
    // the comparisons above and below work.
    for (QLineEdit* secret :
         {dialog->readCommunityLineEdit, dialog->writeCommunityLineEdit, dialog->trapCommunityLineEdit,
          dialog->snmpV3AuthPasswordEdit, dialog->snmpV3PrivPasswordEdit})
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
    // Comparing the visible text ties each stored number to its label: version 1 is v2c and 2 is
    // v3, authentication 2 is SHA, privacy 4 is AES128 and poll type 2 is SNMP. Reordering the
    // entries of a combo would break this mapping.
    QCOMPARE(dialog->snmpReadTypeCombo->currentText(), QStringLiteral("SNMP v2c"));
    QCOMPARE(dialog->snmpWriteTypeCombo->currentText(), QStringLiteral("SNMP v3"));
    QCOMPARE(dialog->snmpv3AuthTypeCombo->currentText(), QStringLiteral("SHA"));
    QCOMPARE(dialog->snmpv3PrivTypeCombo->currentText(), QStringLiteral("AES128"));
    QCOMPARE(dialog->snmpV3EngineIDEdit->text(), QStringLiteral("80001f88"));
    QCOMPARE(dialog->snmpV3ContextNameEdit->text(), QStringLiteral("ctx"));
    QCOMPARE(dialog->snmpV3NoAuthSecurityNameEdit->text(), QStringLiteral("plain"));
    QCOMPARE(dialog->snmpV3AuthSecurityNameEdit->text(), QStringLiteral("secure"));
    QCOMPARE(dialog->snmpV3AuthPasswordEdit->text(), QStringLiteral("authpass"));
    QCOMPARE(dialog->snmpV3PrivPasswordEdit->text(), QStringLiteral("privpass"));
    QCOMPARE(dialog->pollTypeCombo->currentText(), QStringLiteral("SNMP"));
    // 1500 ms is cut to 1 s, not rounded to 2. OK then writes 1 * 1000 = 1000 ms, so opening and
    // accepting the dialog drops the fraction even when nothing was edited.
    QCOMPARE(dialog->pollPeriodLineEdit->text(), QStringLiteral("1"));
    QCOMPARE(dialog->selectedOidListWidget->count(), 2);
    QCOMPARE(dialog->selectedOidListWidget->item(1)->text(), QStringLiteral("1.3.6.1.2.1.2"));
    QVERIFY(dialog->OKBtn->isEnabled());

    // Unchanged values come back as they were; the period in whole seconds.
    QVERIFY(PressOK(dialog.get()).isEmpty());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(item->GetDescription(), QStringLiteral("<b>core</b> router"));
    QCOMPARE(item->GetMAC(), QStringLiteral("0A:1B:2C:3D:4E:5F"));
    QCOMPARE(item->GetPollPeriod(), 1000);
    QCOMPARE(item->GetContextEngineID(), QStringLiteral("80001f88"));
    QCOMPARE(item->GetContextName(), QStringLiteral("ctx"));
    QCOMPARE(item->GetSNMPPort(), 1161);
    QCOMPARE(item->GetPrivProtocol(), 4);
    QCOMPARE(item->GetWriteVersion(), 2);
}

void TestItemDialog::fillsNetwork()
{
    CItem* network = AddItem(0, QStringLiteral("net"));
    auto dialog = Open(network);
    QCOMPARE(dialog->typeCombo->currentData().toInt(), 0);
    QVERIFY(dialog->isContainerCheck->isChecked());
    QVERIFY(!dialog->isContainerCheck->isEnabled());
    QVERIFY(dialog->mapGroupBox->isEnabled());
    QVERIFY(!dialog->tabWidget->isTabEnabled(1));
    QVERIFY(!dialog->tabWidget->isTabEnabled(2));
    QCOMPARE(dialog->ipLineEdit->text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(dialog->pollTypeCombo->currentData().toInt(), 0);
}

void TestItemDialog::lockedWithChildren()
{
    CItem* parent = AddItem(1, QStringLiteral("hub"));
    parent->SetContainer(true);
    AddItem(1, QStringLiteral("leaf"), parent);
    auto dialog = Open(parent);
    // An item that has children can change neither its type nor its container flag, as either
    // could leave the children under something that is not a container.
    QVERIFY(!dialog->typeCombo->isEnabled());
    QVERIFY(!dialog->isContainerCheck->isEnabled());

    CItem* leaf = static_cast<CItem*>(parent->GetChild(0));
    // The leaf has the same type but no children, so the lock is shown to come from the children
    // and not from the type or from having a parent.
    auto leafDialog = Open(leaf);
    QVERIFY(leafDialog->typeCombo->isEnabled());
    QVERIFY(leafDialog->isContainerCheck->isEnabled());
}

void TestItemDialog::typeSwitchRules()
{
    CItem* item = AddItem(1);
    item->SetPollType(1);
    auto dialog = Open(item);
    // findData() finds the row by the stored type, so the test does not depend on the order of the
    // entries. Setting the index from code triggers the change handler just as a user's choice
    // would, before the next line runs.
    dialog->typeCombo->setCurrentIndex(dialog->typeCombo->findData(0));
    QVERIFY(dialog->isContainerCheck->isChecked());
    QVERIFY(!dialog->isContainerCheck->isEnabled());
    QVERIFY(dialog->mapGroupBox->isEnabled());
    QCOMPARE(dialog->ipLineEdit->text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(dialog->pollTypeCombo->currentData().toInt(), 0);

    // Back to a device: the check, the address and the poll type stay.
    dialog->typeCombo->setCurrentIndex(dialog->typeCombo->findData(1));
    QVERIFY(dialog->isContainerCheck->isChecked());
    QVERIFY(dialog->isContainerCheck->isEnabled());
    // The container box is still checked here, yet the map group is disabled, so the group follows
    // the type and not the box.
    QVERIFY(!dialog->mapGroupBox->isEnabled());
    QCOMPARE(dialog->ipLineEdit->text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(dialog->pollTypeCombo->currentData().toInt(), 0);
}

void TestItemDialog::containerCheckTabs()
{
    auto dialog = Open(AddItem(1));
    // The type stays 1 throughout, so the two tabs react to the container box alone, and in both
    // directions.
    dialog->isContainerCheck->setChecked(true);
    QVERIFY(!dialog->tabWidget->isTabEnabled(1));
    QVERIFY(!dialog->tabWidget->isTabEnabled(2));
    dialog->isContainerCheck->setChecked(false);
    QVERIFY(dialog->tabWidget->isTabEnabled(1));
    QVERIFY(dialog->tabWidget->isTabEnabled(2));
}

void TestItemDialog::checks_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("edits");  // objectName=text pairs; a combo takes an index
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Shared by the three port fields. The rows sit just outside the range: 0 is one below the
    // minimum and 65536 one above the maximum. Empty and non-numeric text gets the same message as
    // a number out of range.
    const QString ports = QStringLiteral(" должен лежать в диапазоне от 1 до 65535");
    QTest::newRow("empty name") << QStringList{"nameLineEdit="} << "Следует ввести имя устройства."
                                << "nameLineEdit";
    QTest::newRow("bad address") << QStringList{"ipLineEdit=300.1.1.1"} << "Неверный IP-адрес." << "ipLineEdit";
    QTest::newRow("empty address") << QStringList{"ipLineEdit="} << "Неверный IP-адрес." << "ipLineEdit";
    QTest::newRow("telnet empty") << QStringList{"telnetLineEdit="} << "Порт Telnet" + ports << "telnetLineEdit";
    QTest::newRow("telnet 0") << QStringList{"telnetLineEdit=0"} << "Порт Telnet" + ports << "telnetLineEdit";
    QTest::newRow("ssh too big") << QStringList{"sshLineEdit=65536"} << "Порт SSH" + ports << "sshLineEdit";
    QTest::newRow("snmp port empty") << QStringList{"sendPortLineEdit="} << "Порт отправки" + ports
                                     << "sendPortLineEdit";
    QTest::newRow("snmp port text") << QStringList{"sendPortLineEdit=x"} << "Порт отправки" + ports
                                    << "sendPortLineEdit";
    QTest::newRow("read community") << QStringList{"readCommunityLineEdit="}
                                    << "Следует ввести имя сообщества для чтения." << "readCommunityLineEdit";
    QTest::newRow("write community") << QStringList{"writeCommunityLineEdit="}
                                     << "Следует ввести имя сообщества для записи." << "writeCommunityLineEdit";
    QTest::newRow("trap community") << QStringList{"trapCommunityLineEdit="}
                                    << "Следует ввести имя сообщества для SNMP-ловушек." << "trapCommunityLineEdit";
    const QString period = QStringLiteral("Период опроса должен лежать в диапазоне от 1 до 9999 с");
    QTest::newRow("period 0") << QStringList{"pollPeriodLineEdit=0"} << period << "pollPeriodLineEdit";
    QTest::newRow("period empty") << QStringList{"pollPeriodLineEdit="} << period << "pollPeriodLineEdit";
    // The two edits select combo entries by index: authentication 0 is none, and privacy 1 is some
    // encryption. The row leaves both SNMP versions alone, so the combination is refused without
    // v3 being chosen by the row.
    QTest::newRow("privacy without auth") << QStringList{"snmpv3AuthTypeCombo=0", "snmpv3PrivTypeCombo=1"}
                                          << "Не допускается шифрование данных без аутентификации"
                                          << "snmpv3AuthTypeCombo";
    // Both fields are wrong but one box is expected, so checking stops at the first error, and the
    // name is checked before the address.
    QTest::newRow("name before address") << QStringList{"nameLineEdit=", "ipLineEdit=1.2.3"}
                                         << "Следует ввести имя устройства." << "nameLineEdit";
    // The edits are listed opposite to the order of the checks. Telnet is still reported first, so
    // the order is the dialog's and not that of the edits.
    QTest::newRow("telnet before period") << QStringList{"pollPeriodLineEdit=0", "telnetLineEdit=99999"}
                                          << "Порт Telnet" + ports << "telnetLineEdit";
    // SNMPv3 passwords give no keys below 8 characters; each is checked where it is used.
    const QString authShort = QStringLiteral("Пароль аутентификации SNMPv3 должен содержать не менее 8 символов.");
    const QString privShort = QStringLiteral("Пароль шифрования данных SNMPv3 должен содержать не менее 8 символов.");
    // Seven characters is the longest refused password. Choosing v3 for reading alone is enough to
    // demand it, and the next row shows the same for writing alone.
    QTest::newRow("v3 read, auth password of 7") << QStringList{"snmpReadTypeCombo=2", "snmpv3AuthTypeCombo=1",
                                                                "snmpV3AuthPasswordEdit=1234567"}
                                                 << authShort << "snmpV3AuthPasswordEdit";
    QTest::newRow("v3 write, empty auth password") << QStringList{"snmpWriteTypeCombo=2", "snmpv3AuthTypeCombo=2",
                                                                  "snmpV3AuthPasswordEdit="}
                                                   << authShort << "snmpV3AuthPasswordEdit";
    // The authentication password has exactly 8 characters and passes, so the check of the privacy
    // password, "short" with 5, is reached.
    QTest::newRow("v3, privacy password short") << QStringList{"snmpReadTypeCombo=2", "snmpv3AuthTypeCombo=2",
                                                               "snmpv3PrivTypeCombo=4", "snmpV3AuthPasswordEdit=12345678",
                                                               "snmpV3PrivPasswordEdit=short"}
                                                << privShort << "snmpV3PrivPasswordEdit";
    QTest::newRow("auth password before privacy") << QStringList{"snmpReadTypeCombo=2", "snmpv3AuthTypeCombo=1",
                                                                 "snmpv3PrivTypeCombo=1", "snmpV3AuthPasswordEdit=a",
                                                                 "snmpV3PrivPasswordEdit=b"}
                                                  << authShort << "snmpV3AuthPasswordEdit";
    QTest::newRow("communities in order")
        << QStringList{"trapCommunityLineEdit=", "writeCommunityLineEdit="}
        << "Следует ввести имя сообщества для записи." << "writeCommunityLineEdit";
    // clang-format on
}

void TestItemDialog::checks()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    CItem* item = AddItem(1, QStringLiteral("kept"));
    auto dialog = Open(item);
    dialog->activateWindow();
    for (const QString& edit : edits) {
        // The name is the text before the first "=", the value everything after it.
        // "snmpv3AuthTypeCombo=0" gives the combo's name and "0", while "nameLineEdit=" gives an
        // empty value that clears the field.
        const QString name = edit.section('=', 0, 0);
        const QString value = edit.section('=', 1);
        // A line edit is tried first, then a combo, whose value is read as an index. A name that
        // matches neither fails the test, so a renamed widget cannot turn a row into one without
        // an edit.
        if (auto* line = dialog->findChild<QLineEdit*>(name))
            line->setText(value);
        else if (auto* combo = dialog->findChild<QComboBox*>(name))
            combo->setCurrentIndex(value.toInt());
        else
            QFAIL(qPrintable(name));
    }
    // Exactly one box, with the expected title and text. A second complaint or another title makes
    // the list longer and fails.
    QCOMPARE(PressOK(dialog.get()), QStringList{message});
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->focusWidget());
    QCOMPARE(dialog->focusWidget()->objectName(), focus);
    // Validation has to finish before anything is stored. A dialog that stored field by field
    // while checking could leave the item half changed when a later field is refused.
    QCOMPARE(item->GetName(), QStringLiteral("kept"));
    QCOMPARE(item->GetTelnetPort(), 23);
    QCOMPARE(item->GetReadCommunity(), QStringLiteral("public"));
}

void TestItemDialog::unusedShortPasswordsPass_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("auth");
    QTest::addColumn<int>("priv");
    QTest::addColumn<QString>("authPassword");
    QTest::addColumn<QString>("privPassword");
    // Passwords of one character pass here because neither direction uses v3, even though
    // authentication and privacy are both selected.
    QTest::newRow("v2c with MD5 chosen") << 1 << 1 << 1 << "a"
                                         << "b";
    QTest::newRow("v3 without authentication") << 2 << 0 << 0 << ""
                                               << "";
    // Privacy 0 means the privacy password is not used, so it may be empty while the
    // authentication password must still have 8 characters.
    QTest::newRow("v3, auth only, no privacy password") << 2 << 2 << 0 << "12345678"
                                                        << "";
    // Both passwords have exactly 8 characters, the shortest accepted length and the counterpart
    // of the row with 7 in checks_data().
    QTest::newRow("v3, both of 8") << 2 << 1 << 6 << "12345678"
                                   << "abcdefgh";
}

void TestItemDialog::unusedShortPasswordsPass()
{
    QFETCH(int, version);
    QFETCH(int, auth);
    QFETCH(int, priv);
    QFETCH(QString, authPassword);
    QFETCH(QString, privPassword);
    auto dialog = Open(AddItem(1));
    // Both directions get the same version, since v3 in either one would bring in the password
    // checks.
    dialog->snmpReadTypeCombo->setCurrentIndex(version);
    dialog->snmpWriteTypeCombo->setCurrentIndex(version);
    dialog->snmpv3AuthTypeCombo->setCurrentIndex(auth);
    dialog->snmpv3PrivTypeCombo->setCurrentIndex(priv);
    dialog->snmpV3AuthPasswordEdit->setText(authPassword);
    dialog->snmpV3PrivPasswordEdit->setText(privPassword);
    QVERIFY(PressOK(dialog.get()).isEmpty());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

void TestItemDialog::storesEverything()
{
    CItem* item = AddItem(1);
    item->AddOID(QStringLiteral("1.3.6.1.9"));
    auto dialog = Open(item);
    dialog->nameLineEdit->setText(QStringLiteral("edge"));
    dialog->descriptionTextEdit->setPlainText(QStringLiteral("<i>not markup</i>"));
    dialog->ipLineEdit->setText(QStringLiteral("10.1.2.3"));
    dialog->macLineEdit->setText(QStringLiteral("aa:bb:cc:dd:ee:ff"));
    dialog->telnetLineEdit->setText(QStringLiteral("2323"));
    dialog->sshLineEdit->setText(QStringLiteral("2222"));
    dialog->sendPortLineEdit->setText(QStringLiteral("65535"));
    dialog->isTrapCatchCheck->setChecked(false);
    dialog->readCommunityLineEdit->setText(QStringLiteral("r"));
    dialog->writeCommunityLineEdit->setText(QStringLiteral("w"));
    dialog->trapCommunityLineEdit->setText(QStringLiteral("t"));
    // Reading uses v3 with authentication 1, so the authentication password below must have at
    // least 8 characters; "authword" has exactly 8. Privacy is 0, so "pp" passes unchecked but is
    // still stored.
    dialog->snmpReadTypeCombo->setCurrentIndex(2);
    dialog->snmpWriteTypeCombo->setCurrentIndex(1);
    dialog->snmpv3AuthTypeCombo->setCurrentIndex(1);
    dialog->snmpv3PrivTypeCombo->setCurrentIndex(0);
    dialog->snmpV3NoAuthSecurityNameEdit->setText(QStringLiteral("n"));
    dialog->snmpV3AuthSecurityNameEdit->setText(QStringLiteral("a"));
    dialog->snmpV3AuthPasswordEdit->setText(QStringLiteral("authword"));
    dialog->snmpV3PrivPasswordEdit->setText(QStringLiteral("pp"));
    dialog->snmpV3EngineIDEdit->setText(QStringLiteral("e"));
    dialog->snmpV3ContextNameEdit->setText(QStringLiteral("c"));
    dialog->pollTypeCombo->setCurrentIndex(2);
    dialog->pollPeriodLineEdit->setText(QStringLiteral("9999"));
    dialog->standartPicturesCombo->setCurrentIndex(2);
    // The entry is put straight into the list widget, without the tree. What OK stores is the
    // content of this list, wherever its entries came from.
    dialog->selectedOidListWidget->addItem(QStringLiteral("1.3.6.1.7"));

    QVERIFY(PressOK(dialog.get()).isEmpty());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(item->GetType(), 1);
    QVERIFY(!item->IsContainer());
    QCOMPARE(item->GetName(), QStringLiteral("edge"));
    // The map label is made of name and address on two lines, so storing either one has to refresh
    // it.
    QCOMPARE(item->GetLabelItem()->toPlainText(), QStringLiteral("edge\n10.1.2.3"));
    QCOMPARE(item->GetDescription(), QStringLiteral("<i>not markup</i>"));
    QCOMPARE(item->GetAddress(), QHostAddress(QStringLiteral("10.1.2.3")));
    QCOMPARE(item->GetMAC(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
    QCOMPARE(item->GetTelnetPort(), 2323);
    QCOMPARE(item->GetSshPort(), 2222);
    QCOMPARE(item->GetSNMPPort(), 65535);
    QVERIFY(!item->GetCatchTraps());
    QCOMPARE(item->GetReadCommunity(), QStringLiteral("r"));
    QCOMPARE(item->GetWriteCommunity(), QStringLiteral("w"));
    QCOMPARE(item->GetTrapCommunity(), QStringLiteral("t"));
    QCOMPARE(item->GetReadVersion(), 2);
    QCOMPARE(item->GetWriteVersion(), 1);
    QCOMPARE(item->GetAuthProtocol(), 1);
    QCOMPARE(item->GetPrivProtocol(), 0);
    QCOMPARE(item->GetNoAuthSecurityName(), QStringLiteral("n"));
    QCOMPARE(item->GetAuthSecurityName(), QStringLiteral("a"));
    QCOMPARE(item->GetAuthPassword(), QStringLiteral("authword"));
    QCOMPARE(item->GetPrivPassword(), QStringLiteral("pp"));
    QCOMPARE(item->GetContextEngineID(), QStringLiteral("e"));
    QCOMPARE(item->GetContextName(), QStringLiteral("c"));
    QCOMPARE(item->GetPollType(), 2);
    // 9999 s, the largest period accepted, is stored as 9999 * 1000 = 9999000 ms.
    QCOMPARE(item->GetPollPeriod(), 9999000);
    QCOMPARE(item->GetPicturePath(), QStringLiteral(":/defaultPC.png"));
    QCOMPARE(item->GetMapFile(), QString());
    QStringList oids;
    item->GetOIDs(&oids);
    // OIDs keep the order of the list: the one the item already had, then the added one.
    QCOMPARE(oids, (QStringList{"1.3.6.1.9", "1.3.6.1.7"}));
    // SNMP polling kept on, type unchanged: no confirmation.
    QVERIFY(m_kernel->Confirmations().isEmpty());
}

void TestItemDialog::networkStoresNoAddress()
{
    CItem* network = AddItem(0);
    auto dialog = Open(network);
    // The field accepts a valid address for type 0, but OK does not store it and the network keeps
    // 0.0.0.0.
    dialog->ipLineEdit->setText(QStringLiteral("10.0.0.1"));
    QVERIFY(PressOK(dialog.get()).isEmpty());
    QCOMPARE(network->GetAddress(), QHostAddress(QStringLiteral("0.0.0.0")));
    QVERIFY(network->IsContainer());

    // A container flag does not skip the address check.
    CItem* device = AddItem(1);
    auto second = Open(device);
    second->isContainerCheck->setChecked(true);
    second->ipLineEdit->setText(QStringLiteral("1.2"));
    QCOMPARE(PressOK(second.get()), QStringList{QStringLiteral("Неверный IP-адрес.")});
    // The refusal came from the address, yet the container flag is not stored either, so OK
    // changes the item as a whole or not at all.
    QVERIFY(!device->IsContainer());
}

void TestItemDialog::maskedAddressLeadingZeros()
{
    CItem* item = AddItem(1);
    auto dialog = Open(item);
    // The field is emptied so that typing starts at the first octet. The twelve digits are sent
    // without dots, which the field puts in itself.
    dialog->ipLineEdit->clear();
    QTest::keyClicks(dialog->ipLineEdit, QStringLiteral("192168000010"));
    QCOMPARE(dialog->ipLineEdit->text(), QStringLiteral("192.168.000.010"));
    QVERIFY(PressOK(dialog.get()).isEmpty());
    // "010" must be read as decimal 10; an octal reading would give 8. The zeros come from filling
    // each octet to three digits, so the stored address must not depend on them.
    QCOMPARE(item->GetAddress(), QHostAddress(QStringLiteral("192.168.0.10")));
}

void TestItemDialog::confirmsPollEvents_data()
{
    QTest::addColumn<int>("pollType");
    QTest::addColumn<int>("newType");
    QTest::addColumn<bool>("confirmed");
    // The item starts as type 1, so a new type of 1 means no change. With polling off, OK asks for
    // a confirmation even though the type stays.
    QTest::newRow("poll off") << 0 << 1 << true;
    QTest::newRow("ping, same type") << 1 << 1 << false;
    QTest::newRow("snmp, same type") << 2 << 1 << false;
    // Choosing type 0 also sets the poll combo to 0, so on OK this row has both a changed type and
    // polling switched off.
    QTest::newRow("snmp, to network") << 2 << 0 << true;
}

void TestItemDialog::confirmsPollEvents()
{
    QFETCH(int, pollType);
    QFETCH(int, newType);
    QFETCH(bool, confirmed);
    CItem* item = AddItem(1);
    item->SetPollType(pollType);
    auto dialog = Open(item);
    dialog->typeCombo->setCurrentIndex(dialog->typeCombo->findData(newType));
    QVERIFY(PressOK(dialog.get()).isEmpty());
    // A confirmation is recorded as the item's UID and the pollEventsOnly argument, which has to
    // be true here. Comparing the whole list also catches a duplicate call or one for another
    // item.
    const QList<QPair<quint64, bool>> expected =
        confirmed ? QList<QPair<quint64, bool>>{{item->GetUID(), true}} : QList<QPair<quint64, bool>>{};
    QCOMPARE(m_kernel->Confirmations(), expected);
}

void TestItemDialog::typeChangedWhilePolling()
{
    // The name must be offered by the kernel and be the item's picture path, so that storing the
    // picture goes through GetPixmap(), where the lock is probed.
    m_kernel->pixmapNames = {QStringLiteral("App--Router")};
    CItem* item = AddItem(1);
    item->SetPollType(2);
    item->SetPicturePath(QStringLiteral("App--Router"));
    auto dialog = Open(item);
    dialog->typeCombo->setCurrentIndex(dialog->typeCombo->findData(0));
    dialog->macLineEdit->setText(QStringLiteral("11:22:33:44:55:66"));
    // Watching starts only after the dialog is open, so a picture requested while filling the form
    // cannot affect the flag.
    m_kernel->watchRegistry = true;
    QVERIFY(PressOK(dialog.get()).isEmpty());
    m_kernel->watchRegistry = false;
    // The picture store ran under the registry lock.
    QVERIFY(m_kernel->registryHeldAtPixmap);
    QCOMPARE(m_kernel->Confirmations().size(), 1);
    // Called between the stores of type and MAC, with the registry free.
    QVERIFY(m_kernel->registryFreeAtConfirm);
    // The item was type 1 before OK, so 0 shows that the new type was already stored when the
    // kernel was called. Code behind the confirmation can rely on seeing the new type.
    QCOMPARE(m_kernel->typeAtConfirm, 0);
    // This is still the MAC from before OK. Had the MAC been stored first, it would read
    // 11:22:33:44:55:66.
    QCOMPARE(m_kernel->macAtConfirm, QStringLiteral("00:00:00:00:00:00"));
    QCOMPARE(item->GetMAC(), QStringLiteral("11:22:33:44:55:66"));
    QCOMPARE(item->GetPollType(), 0);
    // The lock must be free once OK has returned. The probe takes it and has to release it again,
    // as a mutex must not be destroyed while locked.
    QVERIFY(m_container->GetRegistryMutex()->tryLock());
    m_container->GetRegistryMutex()->unlock();
}

void TestItemDialog::roleDecides()
{
    CItem* item = AddItem(1);
    item->SetAuthPassword(QStringLiteral("secret"));
    item->SetPrivPassword(QStringLiteral("secret2"));
    // The role is changed before Open(), and each further role below gets a new dialog, since what
    // the form shows is decided when it is opened.
    m_kernel->userRole = 2;
    auto dialog = Open(item);
    QVERIFY(!dialog->OKBtn->isEnabled());
    QVERIFY(dialog->buttonCancel->isEnabled());
    // For a role without the right to edit, the secrets are left out altogether. Password echo
    // alone would not do, because the widget would still hold the text.
    for (QLineEdit* secret :
         {dialog->readCommunityLineEdit, dialog->writeCommunityLineEdit, dialog->trapCommunityLineEdit,
          dialog->snmpV3AuthPasswordEdit, dialog->snmpV3PrivPasswordEdit})
        QVERIFY2(secret->text().isEmpty(), qPrintable(secret->objectName()));
    QCOMPARE(dialog->nameLineEdit->text(), QStringLiteral("dev"));
    dialog->buttonCancel->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // The community field was blank in the form, so this confirms that the blank did not reach the
    // item.
    QCOMPARE(item->GetReadCommunity(), QStringLiteral("public"));

    m_kernel->userRole = 0;
    // The temporary dialog is destroyed at the end of the statement, before the role changes
    // again.
    QVERIFY(!Open(item)->OKBtn->isEnabled());
    m_kernel->userRole = 5;
    auto root = Open(item);
    QVERIFY(root->OKBtn->isEnabled());
    QCOMPARE(root->snmpV3AuthPasswordEdit->text(), QStringLiteral("secret"));
}

void TestItemDialog::pictureList()
{
    m_kernel->pixmapNames = {QStringLiteral("App--Router"), QStringLiteral("App--Switch")};
    CItem* item = AddItem(1);
    item->SetPicturePath(QStringLiteral("App--Switch"));
    auto dialog = Open(item);
    // Comparing the whole list shows that opening the dialog asks for names exactly once and with
    // this pattern.
    QCOMPARE(m_kernel->patterns, QStringList{QStringLiteral("App--*")});
    QComboBox* pictures = dialog->standartPicturesCombo;
    QCOMPARE(pictures->count(), 5);
    // The three built-in pictures come first, followed by the kernel's names in their order. The
    // visible text drops the "App--" prefix, while the entry's data keeps the full name, which is
    // what the item stores.
    const QStringList texts{"Устройство по умолчанию", "Подсеть по умолчанию", "Компьютер по умолчанию", "Router",
                            "Switch"};
    const QStringList data{":/defaultApparature.png", ":/defaultSubnet.png", ":/defaultPC.png", "App--Router",
                           "App--Switch"};
    for (int i = 0; i < pictures->count(); ++i) {
        QCOMPARE(pictures->itemText(i), texts.at(i));
        QCOMPARE(pictures->itemData(i).toString(), data.at(i));
        QVERIFY(!pictures->itemIcon(i).isNull());
    }
    // The entry is found by comparing its data with the item's picture path: index 4 is
    // "App--Switch", after three built-in entries and "App--Router".
    QCOMPARE(pictures->currentIndex(), 4);
    QCOMPARE(pictures->maxVisibleItems(), 15);
    QVERIFY(!dialog->picturePreview->pixmap().isNull());

    pictures->setCurrentIndex(3);
    QVERIFY(PressOK(dialog.get()).isEmpty());
    QCOMPARE(item->GetPicturePath(), QStringLiteral("App--Router"));

    // Without picture containers: the three built-in entries only.
    m_kernel->pixmapNames.clear();
    QCOMPARE(Open(item)->standartPicturesCombo->count(), 3);
}

void TestItemDialog::unknownPicturePathKept()
{
    const QString path = TestPaths::Scratch() + QStringLiteral("/pictures/own.png");
    // QImage::save() does not create directories, so the folder has to exist first.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));
    CItem* item = AddItem(1);
    item->SetPicturePath(path);
    auto dialog = Open(item);
    // The path matches no entry, so the combo has no selection, and the preview must take the
    // picture from the item's own path.
    QCOMPARE(dialog->standartPicturesCombo->currentIndex(), -1);
    QCOMPARE(dialog->picturePreview->pixmap().size(), QSize(16, 16));
    QVERIFY(PressOK(dialog.get()).isEmpty());
    // With index -1 the combo has no data to offer. Storing it anyway would replace the path with
    // an empty one, so OK has to keep the old value in this case.
    QCOMPARE(item->GetPicturePath(), path);
}

void TestItemDialog::mapPreview_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("maximum");
    // The longer side becomes 250 and the other follows the proportions: 500x1000 gives 250 * 500
    // / 1000 = 125 wide. Small pictures are scaled up as well: 3x7 gives 250 * 3 / 7 = 107.14, cut
    // to 107.
    QTest::newRow("tall") << QSize(500, 1000) << QSize(125, 250);
    QTest::newRow("wide") << QSize(1000, 500) << QSize(250, 125);
    QTest::newRow("square") << QSize(250, 250) << QSize(250, 250);
    QTest::newRow("small odd") << QSize(3, 7) << QSize(107, 250);
    // A default QSize is invalid, and mapPreview() takes that as the signal to write a file that
    // is not a picture. The limit is then the full 250x250.
    QTest::newRow("unreadable") << QSize() << QSize(250, 250);
}

void TestItemDialog::mapPreview()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, maximum);
    const QString file = TestPaths::Scratch() + QStringLiteral("/map.png");
    // The rows share one file name, so a picture left by an earlier row must not be read by this
    // one.
    QFile::remove(file);
    if (picture.isValid()) {
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(file));
    } else {
        // The file is closed and its bytes written out when this object leaves the block, before
        // the dialog opens the same path.
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
    CItem* network = AddItem(0);
    network->SetMapFile(file);
    auto dialog = Open(network);
    QCOMPARE(dialog->mapPreview->maximumSize(), maximum);
    QCOMPARE(dialog->mapPreview->pixmap().isNull(), !picture.isValid());
    // A map file that is set but unreadable leaves the preview empty. The placeholder text checked
    // in cleanMap() stands for having no map at all.
    QVERIFY(dialog->mapPreview->text().isEmpty());
    QVERIFY(PressOK(dialog.get()).isEmpty());
    // The path survives OK even when the picture could not be read, so a file that is temporarily
    // missing or damaged does not cost the item its setting.
    QCOMPARE(network->GetMapFile(), file);
}

void TestItemDialog::cleanMap()
{
    CItem* network = AddItem(0);
    network->SetMapFile(QStringLiteral("/nonexistent/map.png"));
    auto dialog = Open(network);
    dialog->cleanMapBtn->click();
    // The button changes only the form, bringing back the placeholder text; the item's path is
    // emptied when OK stores it.
    QCOMPARE(dialog->mapPreview->text(), QStringLiteral("Образец карты"));
    QVERIFY(PressOK(dialog.get()).isEmpty());
    QCOMPARE(network->GetMapFile(), QString());
}

void TestItemDialog::oidTab()
{
    // These locals must outlive the dialog, which uses the model through the kernel. They are
    // declared in order of dependency, so the model goes first and the data it needs last.
    CSMIData mib;
    m_kernel->smiData = &mib;
    MibTrapCollector collector(m_kernel.get());
    COidTreeModel model(m_kernel.get(), QStringLiteral("1.3.6.1"), &collector);
    m_kernel->oidTreeModel = &model;

    CItem* item = AddItem(1);
    item->AddOID(QStringLiteral("1.3.6.1.2"));
    {
        // The inner block destroys the dialog while the model still exists, which makes the check
        // after it possible.
        auto dialog = Open(item);
        QCOMPARE(dialog->mibTreeLabel->text(), QStringLiteral("MIB-дерево (1 элементов)"));
        QCOMPARE(dialog->oidTreeView->model(), &model);
        QVERIFY(dialog->oidTreeView->header()->isHidden());
        QListWidget* list = dialog->selectedOidListWidget;

        // Nothing current in the tree: the add button adds nothing; the same for
        // remove without a current entry.
        dialog->addOidBtn->click();
        list->setCurrentItem(nullptr);
        dialog->removeOidBtn->click();
        QCOMPARE(list->count(), 1);

        const QModelIndex top = model.index(0, 0);
        // The signal is emitted directly, so no mouse position is involved. The second emission
        // offers an OID that is already listed and is ignored: 1 existing entry plus 1 new one
        // gives 2.
        emit dialog->oidTreeView->doubleClicked(top);
        emit dialog->oidTreeView->doubleClicked(top);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("1.3.6.1"));

        // The add button works on the tree's current index. It applies the same duplicate rule as
        // the double click, so the count stays 2.
        dialog->oidTreeView->setCurrentIndex(top);
        dialog->addOidBtn->click();
        QCOMPARE(list->count(), 2);

        // Row 0 is the item's original 1.3.6.1.2, so removing it leaves only 1.3.6.1.
        list->setCurrentRow(0);
        dialog->removeOidBtn->click();
        QCOMPARE(list->count(), 1);
        // A double click on a list entry removes it. The second emission carries a null item,
        // which the handler has to tolerate.
        emit list->itemDoubleClicked(list->item(0));
        emit list->itemDoubleClicked(nullptr);
        QCOMPARE(list->count(), 0);
        // The tree still has its current index, and the OID is no longer in the list, so it can be
        // added again.
        dialog->addOidBtn->click();
        QCOMPARE(list->count(), 1);

        QVERIFY(PressOK(dialog.get()).isEmpty());
    }
    // The model outlives the dialog.
    QCOMPARE(model.rowCount(), 1);
    QStringList oids;
    item->GetOIDs(&oids);
    // The stored list replaces the old one: 1.3.6.1.2, removed in the form, is gone from the item
    // too.
    QCOMPARE(oids, QStringList{QStringLiteral("1.3.6.1")});
    // The kernel outlives this function, so its pointers to the locals are cleared before those
    // are destroyed.
    m_kernel->oidTreeModel = nullptr;
    m_kernel->smiData = nullptr;
}

void TestItemDialog::noOidModel()
{
    auto dialog = Open(AddItem(1));
    QCOMPARE(dialog->mibTreeLabel->text(), QStringLiteral("MIB-дерево (0 элементов)"));
    // Without a model the tree stays empty and the label shows 0. The add button must cope with
    // that and add nothing.
    QVERIFY(!dialog->oidTreeView->model());
    dialog->addOidBtn->click();
    QCOMPARE(dialog->selectedOidListWidget->count(), 0);
}

void TestItemDialog::cancelKeepsItem()
{
    CItem* item = AddItem(1, QStringLiteral("same"));
    item->AddOID(QStringLiteral("1.3.6.1.5"));
    auto dialog = Open(item);
    dialog->nameLineEdit->setText(QStringLiteral("other"));
    dialog->standartPicturesCombo->setCurrentIndex(2);
    dialog->selectedOidListWidget->clear();
    // Changing the type also rewrites other form fields, such as the address and poll type, so
    // Cancel has to discard these changes along with the typed ones.
    dialog->typeCombo->setCurrentIndex(dialog->typeCombo->findData(0));
    dialog->buttonCancel->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(item->GetName(), QStringLiteral("same"));
    QCOMPARE(item->GetType(), 1);
    QCOMPARE(item->GetPicturePath(), QStringLiteral(":/defaultApparature.png"));
    QStringList oids;
    item->GetOIDs(&oids);
    QCOMPARE(oids, QStringList{QStringLiteral("1.3.6.1.5")});
    // With OK, a change to type 0 would have asked for a confirmation; Cancel must not call the
    // kernel for it.
    QVERIFY(m_kernel->Confirmations().isEmpty());
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestItemDialog)
#include "tst_itemdialog.moc"
