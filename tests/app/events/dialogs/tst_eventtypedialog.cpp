/*
 * Exercises the event type properties dialog and the name picker it opens, from loading a record
 * to writing it back. The fixture builds a fake MIB, a fake kernel and a real event model holding
 * one group of four types, then stores a fully filled record for linkDown. Tests open the dialog
 * on that type, work its widgets and read the record back from the model, not from the dialog.
 * Modal windows block the caller, so their answers are registered before the click that opens
 * them.
 */
#include "CEventTypePropertiesDlg.h"
#include "CEventsModel.h"
#include "CMailingTestDlg.h"
#include "CSelectNamesDlg.h"
#include "EventTypeEntry.h"
#include "FakeKernel.h"
#include "FakeSMIData.h"
#include "FakeSettings.h"
#include "ModalBoxAnswerer.h"
#include "NotificationActions.h"
#include "ProgramFolder.h"
#include "TestPaths.h"

#include <QFileDialog>
#include <QTextCursor>
#include <QtTest>

#include <memory>

namespace {

const QString kGroup = QStringLiteral("Группа");
const QString kEdited = QStringLiteral("linkDown");
const QString kTest = QStringLiteral("Тест");

// The record most tests start from and compare with. Its switches are on and its texts filled in,
// so a field the dialog forgets to load or to write back shows up as a difference.
EventTypeProperties Record()
{
    EventTypeProperties record(QStringLiteral("1.3.6.1.6.3.1.1.5.3"), kEdited);
    record.priority = 4;
    record.loggingPolicy = 3;
    // The fields are, in order, addMode, confirmEarlier, confirmTypes and sameSourceOnly.
    record.userRules = {1, false, 0, true};
    record.messageTemplate = QStringLiteral("Канал $1 упал");
    record.identifiersToConfirm = {QStringLiteral("linkUp"), QStringLiteral("coldStart")};
    record.beep = true;
    record.runCommandLine = true;
    record.commandLine = QStringLiteral("/bin/true");
    record.playSound = true;
    record.soundFile = QStringLiteral("/tmp/alarm.wav");
    record.sendMail = true;
    record.mailingGroup = QStringLiteral("Бета");
    // The tests touch no widget for these two flags, so they show whether the dialog carries
    // unknown parts of a record through unchanged.
    record.reserved1 = true;
    record.reserved2 = true;
    return record;
}

MailingParams Group(const QString& to)
{
    MailingParams params;
    params.serverAddress = QStringLiteral("127.0.0.1");
    params.fromAddress = QStringLiteral("quaxel@example.org");
    params.toAddress = to;
    return params;
}

// Takes the colour from the first letter of the sample line, since charFormat() describes the
// character before the cursor.
QColor LogLineColour(const CEventTypePropertiesDlg& dialog)
{
    QTextCursor cursor(dialog.m_Edit_LogLine->document());
    cursor.setPosition(1);
    return cursor.charFormat().foreground().color();
}

// Returns the texts in display order, so comparisons with it check the order of the rows as well
// as their content.
QStringList Rows(const QListWidget* list)
{
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows.append(list->item(row)->text());
    return rows;
}

} // namespace

class TestEventTypeDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void bareForm_data();
    void bareForm();
    void loadsRecord();
    void roleGate_data();
    void roleGate();
    void userRulesShown();
    void defaultPolicies_data();
    void defaultPolicies();
    void policyRoundTrip();
    void policyWithoutEntry();
    void templateEditableOnlyUnderOwnRules();
    void priorityPreview();
    void acceptWritesRecord();
    void emptyPriorityKeepsStored_data();
    void emptyPriorityKeepsStored();
    void cancelWritesNothing();
    void storedCommandLineAccepted_data();
    void storedCommandLineAccepted();
    void typesRebuiltWhileOpen();
    void unresolvedTypeIsFoundAgain();
    void twoNamesOfOneOid_data();
    void twoNamesOfOneOid();

    void confirmListThroughPicker();
    void deleteSelectedRows();
    void picker_data();
    void picker();
    void pickerWithoutEventTypes();

    void commandLineTest_data();
    void commandLineTest();
    void commandLineTestRunsProgram();
    void soundTest_data();
    void soundTest();
    void beepTest();
    void pickSoundFile_data();
    void pickSoundFile();
    void mailGroupChoice_data();
    void mailGroupChoice();
    void mailTestOpensMailDialog();

private:
    // Searches the model as it is now, so the result must be fetched again after a rebuild. The
    // name is matched with its case, and an invalid index comes back when the type is absent.
    QModelIndex IndexOf(const QString& identifier) const;
    // The type must exist, because the entry found is used without a check.
    EventTypeProperties Stored(const QString& identifier) const;
    void Store(const EventTypeProperties& record);
    // The default role is high enough to pass the dialog's role gate, so tests that are not about
    // rights can ignore it.
    std::unique_ptr<CEventTypePropertiesDlg> Open(int role = 5);

    FakeSMIData* m_smi = nullptr;
    FakeKernel* m_kernel = nullptr;
    CEventsModel* m_model = nullptr;
    // Kept after init() so that a test can rebuild the same tree later, as a reload would.
    QMap<QString, QStringList> m_groups;
};

// The order matters: names need the resolve table before the tree is built, and the record can be
// stored once its entry exists. The modified flag is cleared after the build, so a test that finds
// it set knows the dialog did it.
void TestEventTypeDialog::init()
{
    m_smi = new FakeSMIData;
    // "LinkUp" differs from "linkUp" in case alone and has an OID of its own. It lets tests catch
    // comparisons that ignore case.
    m_smi->SetResolveTable({{QStringLiteral("linkDown"), QStringLiteral("1.3.6.1.6.3.1.1.5.3")},
                            {QStringLiteral("linkUp"), QStringLiteral("1.3.6.1.6.3.1.1.5.4")},
                            {QStringLiteral("coldStart"), QStringLiteral("1.3.6.1.6.3.1.1.5.1")},
                            {QStringLiteral("LinkUp"), QStringLiteral("1.3.6.1.4.1.32473.9.1")}});
    m_kernel = new FakeKernel;
    m_kernel->smiData = m_smi;
    m_model = new CEventsModel(m_kernel, nullptr);
    m_kernel->eventTypes = m_model;
    m_groups = {{kGroup,
                 {QStringLiteral("linkDown"), QStringLiteral("linkUp"), QStringLiteral("coldStart"),
                  QStringLiteral("LinkUp")}}};
    m_model->RebuildTree(m_groups);
    m_model->SetModified(false);
    QMap<int, EventPriorityProperties> priorities;
    for (int priority = 0; priority < 7; ++priority)
        priorities.insert(priority, {priority % 6, QColor::fromHsv(priority * 50, 255, 200),
                                     QColor::fromHsv(priority * 50 + 20, 255, 100)});
    m_kernel->SetPriorityProperties(priorities);
    // The stored record names the second group, so a list that simply selects its first row would
    // be noticed.
    m_kernel->SetMailingGroups({{QStringLiteral("Альфа"), Group(QStringLiteral("a@example.org"))},
                                {QStringLiteral("Бета"), Group(QStringLiteral("b@example.org"))}});
    Store(Record());
}

// Objects are deleted in the reverse order of their creation, users before what they use.
void TestEventTypeDialog::cleanup()
{
    delete m_model;
    delete m_kernel;
    delete m_smi;
}

// The tree has two levels, groups and the types within them. The first match wins, and group names
// themselves are not searched.
QModelIndex TestEventTypeDialog::IndexOf(const QString& identifier) const
{
    for (int group = 0; group < m_model->rowCount(); ++group) {
        const QModelIndex groupIndex = m_model->index(group, 0);
        for (int row = 0; row < m_model->rowCount(groupIndex); ++row) {
            const QModelIndex index = m_model->index(row, 0, groupIndex);
            if (index.data().toString() == identifier)
                return index;
        }
    }
    return {};
}

EventTypeProperties TestEventTypeDialog::Stored(const QString& identifier) const
{
    // Starts out empty, so what the caller sees comes from the entry.
    EventTypeProperties record{QString(), QString()};
    CEventsModel::EntryFromIndex(IndexOf(identifier))->GetProperties(&record);
    return record;
}

void TestEventTypeDialog::Store(const EventTypeProperties& record)
{
    // The false argument leaves the model unmodified, which lets tests prepare records and still
    // test IsModified() afterwards.
    CEventsModel::EntryFromIndex(IndexOf(record.identifier))->SetProperties(&record, false);
}

std::unique_ptr<CEventTypePropertiesDlg> TestEventTypeDialog::Open(int role)
{
    // Set before construction, so the dialog is built under this role.
    m_kernel->userRole = role;
    return std::make_unique<CEventTypePropertiesDlg>(IndexOf(kEdited), m_kernel, nullptr);
}

void TestEventTypeDialog::bareForm_data()
{
    QTest::addColumn<bool>("groupNode");
    QTest::newRow("invalid index") << false;
    QTest::newRow("group node") << true;
}

// An index that is no event type, invalid or a group, gives a form with empty lists. It can be
// accepted, and that must not touch the model.
void TestEventTypeDialog::bareForm()
{
    QFETCH(bool, groupNode);
    // Role 0 would disable OK for a real event type. Here the button must stay enabled, which
    // shows that the gate belongs to loading a type.
    m_kernel->userRole = 0;
    CEventTypePropertiesDlg dialog(groupNode ? m_model->index(0, 0) : QModelIndex(), m_kernel, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Свойства события"));
    QCOMPARE(dialog.size(), QSize(408, 575));
    QCOMPARE(dialog.m_Combo_LoggingPolicy->count(), 0);
    QCOMPARE(dialog.m_Combo_Priority->count(), 0);
    QVERIFY(dialog.m_Button_OK->isEnabled());
    dialog.m_Button_OK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!m_model->IsModified());
}

// Checks each loaded widget against the record itself, so changing Record() does not mean editing
// the expectations for its fields.
void TestEventTypeDialog::loadsRecord()
{
    auto dialog = Open();
    const EventTypeProperties record = Record();
    QCOMPARE(dialog->tabWidget->currentIndex(), 0);
    QCOMPARE(dialog->tabWidget->count(), 3);
    QCOMPARE(dialog->m_Edit_OidNumeric->text(), record.numericOid);
    QCOMPARE(dialog->m_Edit_OidLiteral->text(), record.identifier);
    QVERIFY(dialog->m_Edit_OidNumeric->isReadOnly());
    QCOMPARE(dialog->m_Combo_Priority->count(), 7);
    QCOMPARE(dialog->m_Combo_Priority->itemText(6), m_model->GetPriorityName(6));
    // The row number is the priority itself, 4 for this record.
    QCOMPARE(dialog->m_Combo_Priority->currentIndex(), record.priority);
    QCOMPARE(dialog->m_Edit_MessageForLog->text(), record.messageTemplate);
    QCOMPARE(Rows(dialog->m_List_EventTypesToConfirm), record.identifiersToConfirm);
    QCOMPARE(dialog->m_Combo_LoggingPolicy->count(), 3);
    QCOMPARE(dialog->m_Combo_LoggingPolicy->itemText(2), QStringLiteral("Определяется пользователем"));
    // The row and the stored value part ways here: the third row, number 2, carries policy 3. Code
    // must go through the item data and not the row number.
    QCOMPARE(dialog->m_Combo_LoggingPolicy->currentData().toInt(), 3);
    QVERIFY(dialog->m_Group_Beep->isChecked());
    QVERIFY(dialog->m_Group_CmdLine->isChecked());
    QVERIFY(dialog->m_Group_SoundFile->isChecked());
    QVERIFY(dialog->m_Group_EMail->isChecked());
    QCOMPARE(dialog->m_Edit_CmdLine->text(), record.commandLine);
    QCOMPARE(dialog->m_Edit_SoundFileName->text(), record.soundFile);
    QCOMPARE(dialog->m_Combo_MailingParams->count(), 2);
    QCOMPARE(dialog->m_Combo_MailingParams->itemText(0), QStringLiteral("Альфа"));
    QCOMPARE(dialog->m_Combo_MailingParams->currentText(), QStringLiteral("Бета"));
    QVERIFY(dialog->m_Button_TestEMail->isEnabled());
}

void TestEventTypeDialog::roleGate_data()
{
    QTest::addColumn<int>("role");
    for (int role = 0; role <= 5; ++role)
        QTest::addRow("role %d", role) << role;
}

// Role 3 is the lowest that may press OK or run the tests. Roles 0 to 2 can look and type, but
// their changes cannot be confirmed with the button.
void TestEventTypeDialog::roleGate()
{
    QFETCH(int, role);
    auto dialog = Open(role);
    const bool allowed = role >= 3;
    QCOMPARE(dialog->m_Button_OK->isEnabled(), allowed);
    QCOMPARE(dialog->m_Button_TestBeep->isEnabled(), allowed);
    QCOMPARE(dialog->m_Button_CmdLineExecTest->isEnabled(), allowed);
    QCOMPARE(dialog->m_Button_PickSoundFile->isEnabled(), allowed);
    QCOMPARE(dialog->m_Button_PlaySoundFileTest->isEnabled(), allowed);
    QCOMPARE(dialog->m_Button_TestEMail->isEnabled(), allowed);
    // The fields stay editable whatever the role, and a group switched off and on again
    // does not lift the gate.
    QVERIFY(dialog->m_Edit_CmdLine->isEnabled());
    QVERIFY(dialog->m_Combo_Priority->isEnabled());
    QVERIFY(dialog->m_Button_Cancel->isEnabled());
    // QGroupBox enables its children when it is checked, so the test button must have been
    // disabled in a way that survives this.
    dialog->m_Group_CmdLine->setChecked(false);
    dialog->m_Group_CmdLine->setChecked(true);
    QCOMPARE(dialog->m_Button_CmdLineExecTest->isEnabled(), allowed);
    // Choosing a mail group updates the test button as well, and that update has to respect the
    // role too.
    dialog->m_Combo_MailingParams->setCurrentIndex(0);
    QCOMPARE(dialog->m_Button_TestEMail->isEnabled(), allowed);
}

// Under policy 3 the widgets show the type's own rules. The list of types to confirm has a meaning
// just for "selected types", so it and its buttons follow that radio button.
void TestEventTypeDialog::userRulesShown()
{
    EventTypeProperties record = Record();
    // Reads as add if there is no match, confirm earlier events, of all types, from any source.
    record.userRules = {2, true, 1, false};
    Store(record);
    auto dialog = Open();
    QVERIFY(dialog->m_Group_AddToLog->isEnabled());
    QVERIFY(dialog->m_Group_AddToLog->isChecked());
    QVERIFY(dialog->m_Radio_AddIfMatch->isChecked());
    QVERIFY(dialog->m_Group_Confirm->isChecked());
    QVERIFY(dialog->m_Radio_TypeAll->isChecked());
    QVERIFY(dialog->m_Radio_SourceAll->isChecked());
    QVERIFY(!dialog->m_List_EventTypesToConfirm->isEnabled());
    QVERIFY(!dialog->m_Button_Add->isEnabled());
    QVERIFY(!dialog->m_Button_Delete->isEnabled());
    // Switching the radio button must enable the list at once, without reopening the dialog.
    dialog->m_Radio_TypeSelected->setChecked(true);
    QVERIFY(dialog->m_List_EventTypesToConfirm->isEnabled());
    QVERIFY(dialog->m_Button_Add->isEnabled());
    QVERIFY(dialog->m_Button_Delete->isEnabled());
}

// Each row is a built-in policy and what its locked widgets must show. Policy 0 adds regardless
// and confirms nothing, while policy 1 adds if there is no match and confirms the selected types.
void TestEventTypeDialog::defaultPolicies_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("addIfMatch");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("typeSelected");
    QTest::newRow("system event") << 0 << false << false << false;
    QTest::newRow("poll event") << 1 << true << true << true;
}

void TestEventTypeDialog::defaultPolicies()
{
    QFETCH(int, policy);
    QFETCH(bool, addIfMatch);
    QFETCH(bool, confirm);
    QFETCH(bool, typeSelected);
    EventTypeProperties record = Record();
    record.loggingPolicy = policy;
    // Chosen to disagree with both built-in policies: addMode 0 where they show the log group
    // ticked, all types, and any source. If the shown defaults were written back, the comparison
    // at the end would fail.
    record.userRules = {0, true, 1, false};
    Store(record);
    auto dialog = Open();
    QCOMPARE(dialog->m_Combo_LoggingPolicy->currentData().toInt(), policy);
    QVERIFY(!dialog->m_Group_AddToLog->isEnabled());
    QVERIFY(!dialog->m_Group_Confirm->isEnabled());
    QVERIFY(dialog->m_Group_AddToLog->isChecked());
    QCOMPARE(dialog->m_Radio_AddIfMatch->isChecked(), addIfMatch);
    QCOMPARE(dialog->m_Radio_AddAnyway->isChecked(), !addIfMatch);
    QCOMPARE(dialog->m_Group_Confirm->isChecked(), confirm);
    QCOMPARE(dialog->m_Radio_TypeSelected->isChecked(), typeSelected);
    QCOMPARE(dialog->m_Radio_TypeSame->isChecked(), !typeSelected);
    QVERIFY(dialog->m_Radio_SourceSame->isChecked());
    // The confirm list shows the type's own identifiers whatever the policy.
    QCOMPARE(Rows(dialog->m_List_EventTypesToConfirm), record.identifiersToConfirm);
    // The shown defaults are never stored as the type's own rules.
    dialog->accept();
    const EventTypeProperties stored = Stored(kEdited);
    QCOMPARE(stored.loggingPolicy, policy);
    QCOMPARE(stored.userRules.addMode, 0);
    QCOMPARE(stored.userRules.confirmEarlier, true);
    QCOMPARE(stored.userRules.confirmTypes, 1);
    QCOMPARE(stored.userRules.sameSourceOnly, false);
}

// Follows the type's own rules through a change of policy and back. They have to be put aside when
// policy 3 is left, shown again on return, and stored on OK even if another policy is selected
// then.
void TestEventTypeDialog::policyRoundTrip()
{
    auto dialog = Open();
    // Edit the type's own rules: add if no such event, confirm the listed types from any source.
    dialog->m_Radio_AddIfMatch->setChecked(true);
    dialog->m_Group_Confirm->setChecked(true);
    dialog->m_Radio_TypeSelected->setChecked(true);
    dialog->m_Radio_SourceAll->setChecked(true);

    // Row 0 is the system event policy. Its defaults replace the edited rules on screen, so the
    // dialog must already have saved them.
    dialog->m_Combo_LoggingPolicy->setCurrentIndex(0);
    QVERIFY(!dialog->m_Group_Confirm->isChecked());
    QVERIFY(dialog->m_Radio_AddAnyway->isChecked());
    QVERIFY(dialog->m_Radio_SourceSame->isChecked());
    // Between the two default policies nothing is saved or restored.
    dialog->m_Combo_LoggingPolicy->setCurrentIndex(1);
    QVERIFY(dialog->m_Group_Confirm->isChecked());

    dialog->m_Combo_LoggingPolicy->setCurrentIndex(2);
    QVERIFY(dialog->m_Group_AddToLog->isEnabled());
    QVERIFY(dialog->m_Radio_AddIfMatch->isChecked());
    QVERIFY(dialog->m_Group_Confirm->isChecked());
    QVERIFY(dialog->m_Radio_TypeSelected->isChecked());
    QVERIFY(dialog->m_Radio_SourceAll->isChecked());

    // Accepts under policy 0, where the screen shows the defaults. The values 2, true, 2 and false
    // expected below are the rules edited at the start.
    dialog->m_Combo_LoggingPolicy->setCurrentIndex(0);
    dialog->accept();
    const EventTypeProperties stored = Stored(kEdited);
    QCOMPARE(stored.loggingPolicy, 0);
    QCOMPARE(stored.userRules.addMode, 2);
    QCOMPARE(stored.userRules.confirmEarlier, true);
    QCOMPARE(stored.userRules.confirmTypes, 2);
    QCOMPARE(stored.userRules.sameSourceOnly, false);
}

// Policy 2 has no row in the list, so nothing is selected and the widgets show what policy 0
// shows. Pressing OK then turns the stored value into 0, so this record does not come back
// unchanged.
void TestEventTypeDialog::policyWithoutEntry()
{
    EventTypeProperties record = Record();
    record.loggingPolicy = 2;
    Store(record);
    auto dialog = Open();
    QCOMPARE(dialog->m_Combo_LoggingPolicy->currentIndex(), -1);
    QVERIFY(dialog->m_Group_AddToLog->isChecked());
    QVERIFY(dialog->m_Radio_AddAnyway->isChecked());
    QVERIFY(!dialog->m_Group_Confirm->isChecked());
    QVERIFY(!dialog->m_Group_AddToLog->isEnabled());
    dialog->accept();
    QCOMPARE(Stored(kEdited).loggingPolicy, 0);
}

// The template can be edited when the type's own rules apply and logging is on. Either condition
// failing locks the field.
void TestEventTypeDialog::templateEditableOnlyUnderOwnRules()
{
    auto dialog = Open();
    QVERIFY(dialog->m_Edit_MessageForLog->isEnabled());
    dialog->m_Group_AddToLog->setChecked(false);
    QVERIFY(!dialog->m_Edit_MessageForLog->isEnabled());
    dialog->m_Group_AddToLog->setChecked(true);
    dialog->m_Combo_LoggingPolicy->setCurrentIndex(0);
    QVERIFY(!dialog->m_Edit_MessageForLog->isEnabled());
    // Set from code, which works on a disabled field too. The point is that OK stores the text
    // whether or not the field is locked.
    dialog->m_Edit_MessageForLog->setText(QStringLiteral("Новый текст"));
    dialog->accept();
    QCOMPARE(Stored(kEdited).messageTemplate, QStringLiteral("Новый текст"));
}

// The sample line and the picture must follow the priority list at once. Priorities 4 and 1 differ
// in both shape and colours, so a preview that stays put is noticed.
void TestEventTypeDialog::priorityPreview()
{
    auto dialog = Open();
    QCOMPARE(LogLineColour(*dialog), m_kernel->GetPriorityProperties(4).logLineColour);
    QVERIFY(!dialog->m_Edit_LogLine->textCursor().hasSelection());
    const QImage before = dialog->m_Label_ItemPicture->pixmap().toImage();
    QVERIFY(!before.isNull());
    dialog->m_Combo_Priority->setCurrentIndex(1);
    QCOMPARE(LogLineColour(*dialog), m_kernel->GetPriorityProperties(1).logLineColour);
    QVERIFY(dialog->m_Label_ItemPicture->pixmap().toImage() != before);
    QCOMPARE(dialog->m_Edit_LogLine->toPlainText(), QStringLiteral("Образец строки"));
}

// Changes something on each page, presses the real OK button and reads the whole record back.
void TestEventTypeDialog::acceptWritesRecord()
{
    auto dialog = Open();
    dialog->m_Combo_Priority->setCurrentIndex(6);
    // The blanks at both ends must survive, as the dialog stores texts as typed. The command line
    // below checks the same.
    dialog->m_Edit_MessageForLog->setText(QStringLiteral("  Порт $1  "));
    dialog->m_Radio_AddIfMatch->setChecked(true);
    // Row 0 is linkUp, so coldStart is the one name left to be stored.
    dialog->m_List_EventTypesToConfirm->item(0)->setSelected(true);
    dialog->OnDeleteEvents();
    dialog->m_Group_Beep->setChecked(false);
    dialog->m_Edit_CmdLine->setText(QStringLiteral(" /bin/echo x "));
    // Switching an action off must not discard its settings, so the new file name is stored
    // although the sound is not to be played.
    dialog->m_Group_SoundFile->setChecked(false);
    dialog->m_Edit_SoundFileName->setText(QStringLiteral("sound.wav"));
    dialog->m_Combo_MailingParams->setCurrentIndex(0);
    dialog->m_Button_OK->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));

    const EventTypeProperties stored = Stored(kEdited);
    // The OID and the name identify the type and have to be written back as they were loaded.
    QCOMPARE(stored.numericOid, Record().numericOid);
    QCOMPARE(stored.identifier, kEdited);
    QCOMPARE(stored.priority, 6);
    QCOMPARE(stored.messageTemplate, QStringLiteral("  Порт $1  "));
    QCOMPARE(stored.identifiersToConfirm, QStringList{QStringLiteral("coldStart")});
    QCOMPARE(stored.loggingPolicy, 3);
    QCOMPARE(stored.userRules.addMode, 2);
    QCOMPARE(stored.beep, false);
    QCOMPARE(stored.runCommandLine, true);
    QCOMPARE(stored.commandLine, QStringLiteral(" /bin/echo x "));
    QCOMPARE(stored.playSound, false);
    QCOMPARE(stored.soundFile, QStringLiteral("sound.wav"));
    QCOMPARE(stored.sendMail, true);
    QCOMPARE(stored.mailingGroup, QStringLiteral("Альфа"));
    QCOMPARE(stored.reserved1, true);
    QCOMPARE(stored.reserved2, true);
    QVERIFY(m_model->IsModified());

    // OK without a change still marks the event types modified.
    m_model->SetModified(false);
    // The dialog does not compare old and new values, so accepting it is enough to set the flag
    // again.
    auto unchanged = Open();
    unchanged->accept();
    QVERIFY(m_model->IsModified());
}

// Two ways to end up with no row selected: priority 9 lies outside 0 to 6, and without event types
// there are no names to list at all.
void TestEventTypeDialog::emptyPriorityKeepsStored_data()
{
    QTest::addColumn<int>("storedPriority");
    QTest::addColumn<bool>("withEventTypes");
    QTest::newRow("priority out of range") << 9 << true;
    QTest::newRow("no priority names") << 2 << false;
}

void TestEventTypeDialog::emptyPriorityKeepsStored()
{
    QFETCH(int, storedPriority);
    QFETCH(bool, withEventTypes);
    EventTypeProperties record = Record();
    record.priority = storedPriority;
    Store(record);
    // Cleared in the kernel alone. The test still reaches the entry through its own pointer to the
    // model.
    if (!withEventTypes)
        m_kernel->eventTypes = nullptr;
    auto dialog = Open();
    // Row -1 means no choice was made. Writing it as a priority would destroy the stored value, so
    // OK must keep 9 or 2 as it was.
    QCOMPARE(dialog->m_Combo_Priority->currentIndex(), -1);
    dialog->accept();
    QCOMPARE(Stored(kEdited).priority, storedPriority);
}

// Rejecting must leave both the record and the modified flag alone, even after edits in two
// places.
void TestEventTypeDialog::cancelWritesNothing()
{
    auto dialog = Open();
    dialog->m_Combo_Priority->setCurrentIndex(0);
    dialog->m_Edit_CmdLine->setText(QStringLiteral("changed"));
    dialog->m_Button_Cancel->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(Stored(kEdited).priority, Record().priority);
    QCOMPARE(Stored(kEdited).commandLine, Record().commandLine);
    QVERIFY(!m_model->IsModified());
}

// A line counts as accepted when it is to be run, is not blank and OK is pressed. The first row
// meets all three, and each further row breaks one of them.
void TestEventTypeDialog::storedCommandLineAccepted_data()
{
    QTest::addColumn<bool>("run");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("run, OK") << true << " /bin/echo x " << true << true;
    QTest::newRow("kept but not run") << false << "/bin/echo x" << true << false;
    QTest::newRow("blank") << true << "  " << true << false;
    QTest::newRow("cancelled") << true << "/bin/echo x" << false << false;
}

void TestEventTypeDialog::storedCommandLineAccepted()
{
    // A line the operator stores to run here is not asked about when a file brings it.
    QFETCH(bool, run);
    QFETCH(QString, line);
    QFETCH(bool, ok);
    // Declared before the dialog and therefore destroyed after it, since the dialog works with a
    // kernel that points at these settings.
    FakeSettings settings;
    m_kernel->settings = &settings;
    auto dialog = Open();
    dialog->m_Group_CmdLine->setChecked(run);
    dialog->m_Edit_CmdLine->setText(line);
    (ok ? dialog->m_Button_OK : dialog->m_Button_Cancel)->click();
    // Asked with the text exactly as typed, so for " /bin/echo x " the surrounding blanks are part
    // of what was accepted.
    QTEST(settings.IsCommandLineAccepted(line), "accepted");
    // The count shows that no second form of the line, such as a trimmed one, was accepted along
    // with it.
    QCOMPARE(settings.acceptedCommandLines.size(), settings.IsCommandLineAccepted(line) ? 1 : 0);
    m_kernel->settings = nullptr;
}

// The model may be rebuilt while the dialog is open, which makes the index it was opened with
// useless. The dialog has to look its type up again on OK and write nothing if the type is gone.
void TestEventTypeDialog::typesRebuiltWhileOpen()
{
    auto dialog = Open();
    dialog->m_Combo_Priority->setCurrentIndex(2);
    // A MIB reload replaces every entry; OK must reach the new one.
    m_model->RebuildTree(m_groups);
    dialog->accept();
    // Read from the new entry, so the edit was not lost with the old one. The command line below
    // shows that the unedited fields arrived too.
    QCOMPARE(Stored(kEdited).priority, 2);
    QCOMPARE(Stored(kEdited).commandLine, Record().commandLine);

    // The type is gone after the next reload: nothing is written anywhere.
    auto orphan = Open();
    orphan->m_Combo_Priority->setCurrentIndex(5);
    // Leaves one type, linkUp, now in the row where linkDown used to be. An implementation that
    // remembered the position would write to the wrong type.
    m_model->RebuildTree({{kGroup, {QStringLiteral("linkUp")}}});
    // Cleared after the rebuild, so a set flag below could come just from the dialog.
    m_model->SetModified(false);
    orphan->accept();
    QCOMPARE(orphan->result(), int(QDialog::Accepted));
    QVERIFY(!m_model->IsModified());
    QVERIFY(Stored(QStringLiteral("linkUp")).priority != 5);
}

// This name is not in the resolve table, so there is no OID to find the type by. OK must still
// reach its entry.
void TestEventTypeDialog::unresolvedTypeIsFoundAgain()
{
    const QString unresolved = QStringLiteral("notInTheMib");
    m_model->RebuildTree({{kGroup, {unresolved}}});
    m_kernel->userRole = 5;
    CEventTypePropertiesDlg dialog(IndexOf(unresolved), m_kernel, nullptr);
    dialog.m_Combo_Priority->setCurrentIndex(3);
    dialog.accept();
    QCOMPARE(Stored(unresolved).priority, 3);
}

// Opens the dialog once from each side, so the result cannot depend on which of the two names
// comes first in the tree.
void TestEventTypeDialog::twoNamesOfOneOid_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("other");
    const QString qualified = QStringLiteral("IF-MIB::linkDown");
    QTest::newRow("short name") << kEdited << qualified;
    QTest::newRow("qualified name") << qualified << kEdited;
}

// Two entries with the same OID need the name to tell them apart. If OK looked up the OID alone,
// one of the two rows would change the wrong entry.
void TestEventTypeDialog::twoNamesOfOneOid()
{
    QFETCH(QString, opened);
    QFETCH(QString, other);
    m_smi->SetResolveTable({{kEdited, QStringLiteral("1.3.6.1.6.3.1.1.5.3")},
                            {QStringLiteral("IF-MIB::linkDown"), QStringLiteral("1.3.6.1.6.3.1.1.5.3")}});
    m_model->RebuildTree({{kGroup, {kEdited, QStringLiteral("IF-MIB::linkDown")}}});
    for (const QString& name : {opened, other}) {
        EventTypeProperties record(QStringLiteral("1.3.6.1.6.3.1.1.5.3"), name);
        record.priority = 1;
        // The command line doubles as a label, so a record copied into the wrong entry can be
        // recognised.
        record.commandLine = name;
        Store(record);
    }
    m_kernel->userRole = 5;
    CEventTypePropertiesDlg dialog(IndexOf(opened), m_kernel, nullptr);
    dialog.m_Combo_Priority->setCurrentIndex(6);
    dialog.accept();
    QCOMPARE(Stored(opened).priority, 6);
    QCOMPARE(Stored(opened).commandLine, opened);
    // The neighbour has to keep priority 1 while the opened type moves to 6.
    QCOMPARE(Stored(other).priority, 1);
    QCOMPARE(Stored(other).commandLine, other);
}

// Adds names through the real picker and checks both what is offered and what is taken over.
void TestEventTypeDialog::confirmListThroughPicker()
{
    auto dialog = Open();
    ModalBoxAnswerer answerer;
    QStringList offered;
    // The picker runs inside OnAddEvent(), so its answer is prepared first. What it offers is
    // copied out here because the comparison takes place after it has closed.
    answerer.HandleNextDialog([&](QWidget* widget) {
        auto* picker = qobject_cast<CSelectNamesDlg*>(widget);
        QVERIFY(picker);
        offered = Rows(picker->m_List_Names);
        picker->m_List_Names->item(offered.indexOf(QStringLiteral("LinkUp")))->setSelected(true);
        // Already in the list of the dialog, so choosing it again tests that no duplicate row is
        // added.
        picker->m_List_Names->item(offered.indexOf(QStringLiteral("coldStart")))->setSelected(true);
        picker->pushButton->click();
    });
    dialog->OnAddEvent();
    // The type being edited, linkDown, is missing from the offer, and "default" comes first.
    QCOMPARE(offered, (QStringList{QStringLiteral("default"), QStringLiteral("linkUp"), QStringLiteral("coldStart"),
                                   QStringLiteral("LinkUp")}));
    // Two names were chosen but one row was added. "LinkUp" is not taken for a duplicate of
    // "linkUp", as case counts.
    QCOMPARE(Rows(dialog->m_List_EventTypesToConfirm),
             (QStringList{QStringLiteral("linkUp"), QStringLiteral("coldStart"), QStringLiteral("LinkUp")}));

    // A cancelled picker adds nothing, whatever was selected.
    answerer.HandleNextDialog([](QWidget* widget) {
        auto* picker = qobject_cast<CSelectNamesDlg*>(widget);
        QVERIFY(picker);
        picker->m_List_Names->selectAll();
        picker->pushButton_2->click();
    });
    dialog->OnAddEvent();
    QCOMPARE(dialog->m_List_EventTypesToConfirm->count(), 3);

    dialog->accept();
    QCOMPARE(Stored(kEdited).identifiersToConfirm,
             (QStringList{QStringLiteral("linkUp"), QStringLiteral("coldStart"), QStringLiteral("LinkUp")}));
}

// Rows 0 and 2 are not adjacent on purpose. Removing "a" moves "c" to row 1, so code that then
// removed row 2 by its old number would delete "d" and leave "b" and "c".
void TestEventTypeDialog::deleteSelectedRows()
{
    EventTypeProperties record = Record();
    record.identifiersToConfirm = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    Store(record);
    auto dialog = Open();
    dialog->m_List_EventTypesToConfirm->item(0)->setSelected(true);
    dialog->m_List_EventTypesToConfirm->item(2)->setSelected(true);
    dialog->OnDeleteEvents();
    QCOMPARE(Rows(dialog->m_List_EventTypesToConfirm), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
}

// The row numbers refer to the offered list: default, linkDown, coldStart, LinkUp. Selecting 3 and
// then 0 must return LinkUp before default, so the order of selection counts and not the order on
// screen. The ways to leave without OK must return nothing despite a selection.
void TestEventTypeDialog::picker_data()
{
    // clang-format off
    QTest::addColumn<QList<int>>("selectRows");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("OK, none selected") << QList<int>{} << QStringLiteral("ok") << QStringList{};
    QTest::newRow("OK, in selection order") << QList<int>{3, 0} << QStringLiteral("ok")
                                            << QStringList{QStringLiteral("LinkUp"), QStringLiteral("default")};
    QTest::newRow("cancel") << QList<int>{1} << QStringLiteral("cancel") << QStringList{};
    QTest::newRow("escape") << QList<int>{1} << QStringLiteral("escape") << QStringList{};
    QTest::newRow("closed") << QList<int>{1} << QStringLiteral("close") << QStringList{};
    // clang-format on
}

// Tests the picker by itself, without the properties dialog, leaving out linkUp.
void TestEventTypeDialog::picker()
{
    QFETCH(QList<int>, selectRows);
    QFETCH(QString, close);
    QFETCH(QStringList, expected);
    CSelectNamesDlg picker(m_kernel, QStringLiteral("linkUp"), nullptr);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Выберите события для добавления"));
    QCOMPARE(picker.size(), QSize(409, 266));
    // Left out exactly; a name differing only in case stays.
    QCOMPARE(Rows(picker.m_List_Names), (QStringList{QStringLiteral("default"), QStringLiteral("linkDown"),
                                                     QStringLiteral("coldStart"), QStringLiteral("LinkUp")}));
    QVERIFY(picker.m_List_Names->selectedItems().isEmpty());
    QCOMPARE(picker.m_List_Names->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (int row : selectRows)
        picker.m_List_Names->item(row)->setSelected(true);
    if (close == QLatin1String("ok")) {
        picker.pushButton->click();
    } else if (close == QLatin1String("cancel")) {
        picker.pushButton_2->click();
    } else if (close == QLatin1String("escape")) {
        picker.show();
        // The key press needs a window that is really on screen, so the test waits for it first.
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QTest::keyClick(&picker, Qt::Key_Escape);
    } else {
        // Shown first so that close() acts on a visible dialog, as it would for a user closing the
        // window.
        picker.show();
        picker.close();
    }
    QCOMPARE(picker.GetSelectedNames(), expected);
}

// Without event types the list is empty, even "default" is missing, and accepting gives an empty
// result.
void TestEventTypeDialog::pickerWithoutEventTypes()
{
    m_kernel->eventTypes = nullptr;
    CSelectNamesDlg picker(m_kernel, QString(), nullptr);
    QCOMPARE(picker.m_List_Names->count(), 0);
    picker.accept();
    QVERIFY(picker.GetSelectedNames().isEmpty());
}

// An empty line and one of nothing but blanks and a tab get the same hint, so blanks do not count
// as a command. The third names a program that does not exist and has to report the failed start.
void TestEventTypeDialog::commandLineTest_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("warning");
    QTest::newRow("empty") << QString() << QStringLiteral("Следует ввести командную строку.") << false;
    QTest::newRow("blanks") << QStringLiteral("   \t") << QStringLiteral("Следует ввести командную строку.") << false;
    QTest::newRow("missing program") << QStringLiteral("/nonexistent/quaxel-no-such-program --flag")
                                     << QStringLiteral("Не удалось выполнить командную строку.") << true;
}

void TestEventTypeDialog::commandLineTest()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, message);
    auto dialog = Open();
    dialog->m_Edit_CmdLine->setText(commandLine);
    ModalBoxAnswerer answerer;
    // Prepared before the click because a message box blocks until it is answered.
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_CmdLineExecTest->click();
    // Exactly one box, so a missing line does not also lead to an attempt to run it and a second
    // message.
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().first().title, kTest);
    QCOMPARE(answerer.SeenBoxes().first().text, message);
}

void TestEventTypeDialog::commandLineTestRunsProgram()
{
    // Started as typed, surrounding blanks included, without a shell: the quotes group
    // the argument and the ";" reaches the program literally.
    const QString target = TestPaths::Scratch() + QStringLiteral("/ran; echo");
    auto dialog = Open();
    dialog->m_Edit_CmdLine->setText(QStringLiteral("  /usr/bin/touch \"%1\"  ").arg(target));
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_CmdLineExecTest->click();
    // The click does not promise that the program has finished, so the file is waited for.
    QTRY_VERIFY(QFile::exists(target));
    // A successful start is silent: a message appears just when something went wrong.
    QVERIFY(answerer.SeenBoxes().isEmpty());
}

void TestEventTypeDialog::soundTest_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("empty name") << QString();
    QTest::newRow("blank name") << QStringLiteral("  ");
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/alarm.wav");
}

// The expected outcome depends on the machine. Where sound cannot be played, that message takes
// precedence over any complaint about the name. Elsewhere a blank name is reported, while a
// missing file opens no box.
void TestEventTypeDialog::soundTest()
{
    QFETCH(QString, fileName);
    auto dialog = Open();
    dialog->m_Edit_SoundFileName->setText(fileName);
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_PlaySoundFileTest->click();
    // A wait cursor set during the test must be taken back on each path, including those that end
    // in a message.
    QVERIFY(!QApplication::overrideCursor());
    if (!IsSoundPlaybackAvailable()) {
        // Reported whatever the name says.
        QCOMPARE(answerer.SeenBoxes().size(), 1);
        QCOMPARE(answerer.SeenBoxes().first().title, kTest);
        QCOMPARE(answerer.SeenBoxes().first().text,
                 QStringLiteral("Система не поддерживает проигрывание звуковых файлов."));
    } else if (fileName.trimmed().isEmpty()) {
        QCOMPARE(answerer.SeenBoxes().size(), 1);
        QCOMPARE(answerer.SeenBoxes().first().text, QStringLiteral("Следует ввести имя файла."));
    } else {
        QVERIFY(answerer.SeenBoxes().isEmpty());
    }
}

// Checks that the beep button brings up no message; whether a sound is heard is not tested.
void TestEventTypeDialog::beepTest()
{
    auto dialog = Open();
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_TestBeep->click();
    QVERIFY(answerer.PassBarrier());
    QVERIFY(answerer.SeenBoxes().isEmpty());
}

void TestEventTypeDialog::pickSoundFile_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("file chosen") << true;
    QTest::newRow("cancelled") << false;
}

// Picks a file through the real file dialog and checks its caption, its starting folder and its
// filter on the way.
void TestEventTypeDialog::pickSoundFile()
{
    QFETCH(bool, choose);
    const QString wave = TestPaths::Scratch() + QStringLiteral("/alarm.wav");
    QFile file(wave);
    // An empty file will do, since it is chosen but never played.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    EventTypeProperties record = Record();
    // Switched off so that the last check can show that picking a file does not turn the sound on
    // by itself.
    record.playSound = false;
    Store(record);
    auto dialog = Open();
    ModalBoxAnswerer answerer;
    QString caption;
    QString folder;
    QStringList filters;
    answerer.HandleNextDialog([&](QWidget* widget) {
        auto* files = qobject_cast<QFileDialog*>(widget);
        QVERIFY(files);
        caption = files->windowTitle();
        folder = files->directory().absolutePath();
        filters = files->nameFilters();
        if (!choose) {
            files->reject();
            return;
        }
        files->selectFile(wave);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes it callable,
        // and as it is virtual the file dialog's own version still runs.
        static_cast<QDialog*>(files)->accept();
    });
    dialog->OnPickSoundFile();
    QCOMPARE(caption, QStringLiteral("Звуковой файл"));
    // Canonical paths are compared because the same folder may be reached through a symbolic link.
    QCOMPARE(QFileInfo(folder).canonicalFilePath(), QFileInfo(ProgramFolder::Path()).canonicalFilePath());
    QCOMPARE(filters.value(0), QStringLiteral("WAV-файлы (*.wav)"));
    // A cancelled dialog must keep the old name instead of clearing it.
    QCOMPARE(dialog->m_Edit_SoundFileName->text(), choose ? wave : record.soundFile);
    QVERIFY(!dialog->m_Group_SoundFile->isChecked());
}

// The first two rows differ in the role alone, 3 against 2, which is where the gate lies. In the
// third there is no group to choose, so even role 5 gets no test button.
void TestEventTypeDialog::mailGroupChoice_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("withGroups");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("testEnabled");
    QTest::newRow("senior operator") << 3 << true << QStringLiteral("Альфа") << true;
    QTest::newRow("operator") << 2 << true << QStringLiteral("Альфа") << false;
    QTest::newRow("no groups") << 5 << false << QString() << false;
}

// Covers a record whose mail group has since been removed, and what happens when mailing is then
// switched on.
void TestEventTypeDialog::mailGroupChoice()
{
    QFETCH(int, role);
    QFETCH(bool, withGroups);
    QFETCH(QString, chosen);
    QFETCH(bool, testEnabled);
    if (!withGroups)
        m_kernel->SetMailingGroups({});
    EventTypeProperties record = Record();
    record.sendMail = false;
    // No such group exists in the kernel, so the list opens with nothing selected and the test
    // button off.
    record.mailingGroup = QStringLiteral("Удалённая");
    Store(record);
    auto dialog = Open(role);
    QCOMPARE(dialog->m_Combo_MailingParams->currentIndex(), -1);
    QVERIFY(!dialog->m_Button_TestEMail->isEnabled());
    // Ticking the box selects the first group if there is one, so that mail is not switched on
    // with an empty choice when it can be avoided.
    dialog->m_Group_EMail->setChecked(true);
    QCOMPARE(dialog->m_Combo_MailingParams->currentText(), chosen);
    QCOMPARE(dialog->m_Button_TestEMail->isEnabled(), testEnabled);
    dialog->accept();
    if (role >= 3) {
        QCOMPARE(Stored(kEdited).sendMail, true);
        // Without groups the chosen text is empty, and the name of the removed group is then
        // replaced by an empty one.
        QCOMPARE(Stored(kEdited).mailingGroup, chosen);
    }
}

void TestEventTypeDialog::mailTestOpensMailDialog()
{
    auto dialog = Open();
    dialog->m_Combo_MailingParams->setCurrentIndex(0);
    ModalBoxAnswerer answerer;
    QString title;
    QWidget* parent = nullptr;
    // Title and parent are read while the mail dialog is open, as it may be gone once the click
    // returns.
    answerer.HandleNextDialog([&](QWidget* widget) {
        auto* test = qobject_cast<CMailingTestDlg*>(widget);
        QVERIFY(test);
        title = test->windowTitle();
        parent = test->parentWidget();
        test->accept();
    });
    dialog->m_Button_TestEMail->click();
    QCOMPARE(title, QStringLiteral("Тест отправки по email"));
    // The parent has to be the properties dialog, so that the mail dialog stays in front of the
    // window that opened it.
    QCOMPARE(parent, static_cast<QWidget*>(dialog.get()));
}

QTEST_MAIN(TestEventTypeDialog)
#include "tst_eventtypedialog.moc"
