/*
 * Drives the mailing-group dialogs and the mail test dialog through their own widgets, with a fake
 * kernel, fake event types and a fake mail sender behind them. The program folder and the mail
 * thread are set up once, while groups and event types start afresh for each data row. A click
 * that opens a modal dialog does not return until that dialog closes, so a test first arms a
 * ModalBoxAnswerer, then clicks, then compares what the handler captured and what the kernel now
 * holds. Tests that send mail count the fake's calls relative to a number taken beforehand. The
 * mail thread is shared by all tests, which is why the one that stops it has to run last.
 */
#include "CMailingParamsDlg.h"
#include "CMailingParamsGroupsDlg.h"
#include "CMailingTestDlg.h"
#include "CUserNotification_SendMail.h"
#include "FakeKernel.h"
#include "FakeSmtp.h"
#include "IEventTypes.h"
#include "ModalBoxAnswerer.h"
#include "ScreenShot.h"
#include "TestPaths.h"

#include <QDir>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The event types as the groups dialog sees them: "default" first, then the others.
class FakeEventTypes final : public IEventTypes
{
public:
    explicit FakeEventTypes(IKernel* kernel)
        : m_kernel(kernel)
    {
    }

    // Takes the first entry with this identifier. For an unknown one it returns false and leaves
    // *properties as the caller had it.
    bool GetEventTypeProperties(const QString& identifier, EventTypeProperties* properties) const override
    {
        for (const EventTypeProperties& type : types) {
            if (type.identifier == identifier) {
                *properties = type;
                return true;
            }
        }
        return false;
    }
    // Replaces the whole entry, so a caller that wants to change only the group has to read the
    // entry first and pass the rest back. An unknown identifier is ignored and nothing is added.
    void SetEventTypeProperties(const QString& identifier, const EventTypeProperties* properties) override
    {
        for (EventTypeProperties& type : types) {
            if (type.identifier == identifier)
                type = *properties;
        }
    }
    // Keeps the order of the list, so "default" comes first only because the tests put it at index
    // 0.
    QStringList GetEventTypeNames() const override
    {
        QStringList names;
        for (const EventTypeProperties& type : types)
            names.append(type.identifier);
        return names;
    }
    QString GetPriorityName(int) const override { return QString(); }
    EventLoggingRules GetDefaultLoggingRules(int) const override { return EventLoggingRules(); }
    // Compares with the groups the kernel holds at the time of the call, so a deleted group must
    // already be gone from the kernel. The order of the two checks matters: the second one sees a
    // name the first has just cleared. With "b" deleted, a type with group "b" and mail on ends
    // with an empty group and mail off. A type that had no group to begin with loses its mail flag
    // too.
    void DropMissingMailingGroups() override
    {
        // Lets deleteGroup tell a single clean-up from none or several.
        ++dropCalls;
        const QMap<QString, MailingParams> groups = m_kernel->GetMailingGroups();
        for (EventTypeProperties& type : types) {
            if (!groups.contains(type.mailingGroup))
                type.mailingGroup.clear();
            if (type.mailingGroup.isEmpty())
                type.sendMail = false;
        }
    }

    // Public so that tests can load the entries and check them by index: 0 is "default", 1
    // "linkDown", 2 "linkUp".
    QList<EventTypeProperties> types;
    int dropCalls = 0;

private:
    // Not owned; the kernel must outlive this object.
    IKernel* m_kernel;
};

// The priority of 3 serves as a marker: editGroup checks that it is still 3 after a rename, which
// shows that the rest of the entry survived the change of group name.
EventTypeProperties Type(const QString& identifier, const QString& group, bool sendMail)
{
    EventTypeProperties type(QString(), identifier);
    type.mailingGroup = group;
    type.sendMail = sendMail;
    type.priority = 3;
    return type;
}

// The defaults make up a form the dialog accepts, so a test sets only the fields it is about. An
// empty login passes because auth is off.
struct Form
{
    QString group = QStringLiteral("Дежурные");
    QString server = QStringLiteral("mail.example.org");
    int port = 25;
    bool auth = false;
    QString login;
    QString password;
    QString from = QStringLiteral("quaxel@example.org");
    QString to = QStringLiteral("operator@example.org");
};

// Writes straight into the widgets with no trimming, so blanks in a name or an address reach the
// dialog as if typed.
void Fill(CMailingParamsDlg* dialog, const Form& form)
{
    dialog->m_Edit_GroupName->setText(form.group);
    dialog->m_Edit_ServerAddress->setText(form.server);
    dialog->m_Edit_Port->setValue(form.port);
    dialog->m_Group_UseLoginAndPwd->setChecked(form.auth);
    dialog->m_Edit_Login->setText(form.login);
    dialog->m_Edit_Password->setText(form.password);
    dialog->m_Edit_FromAddress->setText(form.from);
    dialog->m_Edit_ToAddress->setText(form.to);
}

// Only the server differs between groups; port, login and password keep the defaults of
// MailingParams. Several tests pass the group's name as the server, which ties stored parameters
// to their group.
MailingParams Group(const QString& server)
{
    MailingParams params;
    params.serverAddress = server;
    params.fromAddress = QStringLiteral("quaxel@example.org");
    params.toAddress = QStringLiteral("operator@example.org");
    return params;
}

// Runs steps that open a message box after the answerer's handler has returned: the
// answerer's timer does not fire again while its own handler runs.
void OutsideHandler(std::function<void()> steps)
{
    // A zero timeout queues the steps until control is back in an event loop, here that of the
    // dialog still open. By then the handler's locals are gone, so the steps must capture by value
    // whatever they use.
    QTimer::singleShot(0, std::move(steps));
}

const QString InputError = QStringLiteral("Ошибка ввода");
// The same text serves for sender and recipient, so only the focused field shows which of the two
// was refused.
const QString BadEmail = QStringLiteral("Следует ввести верный email-адрес.");

} // namespace

class TestMailingDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees groups or event types left by another.
    void init();

    void validationOrder_data();
    void validationOrder();
    void acceptance_data();
    void acceptance();
    void testButton();

    void proposedName_data();
    void proposedName();
    void addGroup();
    void editGroup_data();
    void editGroup();
    void doubleClickEditsCurrentRow();
    void deleteGroup_data();
    void deleteGroup();

    void testDialog_data();
    void testDialog();
    void cancelWhileWaiting();
    // Stops the sender, so it comes last.
    void senderNotRunning();

private:
    // Set once in initTestCase; each FakeSmtp in a test is opened on this same folder.
    QString m_programFolder;
    // Declared before m_eventTypes and therefore destroyed after it, as the fake event types keep
    // a pointer to this kernel.
    FakeKernel m_kernel;
    std::unique_ptr<FakeEventTypes> m_eventTypes;
};

// The order counts: the folder must exist before the fake is put into it, and the environment
// variable and the fake are both in place before the mail thread is created. A failure here makes
// Qt Test skip all the test functions.
void TestMailingDialogs::initTestCase()
{
    m_programFolder = TestPaths::Scratch() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(m_programFolder));
    qputenv("QUAXEL_PROGRAM_DIR", m_programFolder.toLocal8Bit());
    QVERIFY(FakeSmtp::PutInto(m_programFolder));
    QVERIFY(CreateMailThread());
}

// The assignment destroys the previous event types while the kernel still points at them, so the
// kernel's pointer has to be renewed at once, before anything else uses the kernel.
void TestMailingDialogs::init()
{
    m_eventTypes = std::make_unique<FakeEventTypes>(&m_kernel);
    m_kernel.eventTypes = m_eventTypes.get();
    m_kernel.SetMailingGroups({});
}

// The failing rows leave later fields wrong as well, so the message tells which check comes first:
// server, then login, then sender, then recipient. An empty message stands for a form that passes.
void TestMailingDialogs::validationOrder_data()
{
    // clang-format off
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("auth");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString ok = QStringLiteral("a@b.c");
    // All four fields are bad here, yet only the server is to be reported. Three blanks count as
    // no address.
    QTest::newRow("server first") << "   " << true << "" << "bad" << "bad"
                                  << QStringLiteral("Следует ввести адрес сервера.") << "m_Edit_ServerAddress";
    QTest::newRow("login next") << "mail" << true << " " << "bad" << "bad" << QStringLiteral("Следует ввести логин.")
                                << "m_Edit_Login";
    // The login is as empty as in the first row, but with auth off the check moves on to the
    // sender.
    QTest::newRow("no login needed without auth") << "mail" << false << "" << "bad" << ok << BadEmail
                                                  << "m_Edit_FromAddress";
    QTest::newRow("recipient last") << "mail" << true << "user" << ok << "a@b" << BadEmail << "m_Edit_ToAddress";
    QTest::newRow("server with blanks around") << " mail " << false << "" << ok << ok << QString() << QString();
    // Authentication requires a login only; an empty password is accepted.
    QTest::newRow("auth with empty password") << "mail" << true << "user" << ok << ok << QString() << QString();
    // Forty letters after the last dot must pass, so the address check may not limit that part to
    // a few characters.
    QTest::newRow("long last label") << "mail" << false << "" << ok << "operator@example." + QString(40, 'x')
                                     << QString() << QString();
    // clang-format on
}

// Calls ValidateInput() directly instead of accept(), so that the checks are seen on their own,
// apart from storing and closing. The answerer is armed before the call because the message box
// blocks it until answered.
void TestMailingDialogs::validationOrder()
{
    QFETCH(QString, server);
    QFETCH(bool, auth);
    QFETCH(QString, login);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    MailingParams params;
    QString name;
    const QStringList taken;
    CMailingParamsDlg dialog(&params, &name, &taken);
    Form form;
    form.server = server;
    form.auth = auth;
    form.login = login;
    form.from = from;
    form.to = to;
    Fill(&dialog, form);
    dialog.show();
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    QCOMPARE(dialog.ValidateInput(), message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(answerer.SeenBoxes().isEmpty());
        return;
    }
    // Exactly one box: the first failure ends the validation, and later bad fields raise nothing.
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().at(0).title, InputError);
    QCOMPARE(answerer.SeenBoxes().at(0).text, message);
    // A refused form leaves the focus in the offending field. The comparison goes by object name,
    // so the widgets' object names have to stay equal to the member names used in the rows.
    QCOMPARE(dialog.focusWidget()->objectName(), focus);
}

// The one name taken is "Дежурные". Names are compared after trimming and with regard to case, so
// " Дежурные " is refused and "дежурные" is a new name. A row with a message stores nothing, hence
// its empty storedName.
void TestMailingDialogs::acceptance_data()
{
    // clang-format off
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedName");
    QTest::newRow("empty name") << "" << "mail" << QStringLiteral("Следует ввести имя группы.") << QString();
    QTest::newRow("blank name") << "   " << "mail" << QStringLiteral("Следует ввести имя группы.") << QString();
    QTest::newRow("taken name") << "Дежурные" << "mail"
                                << QStringLiteral("Группа с таким именем уже существует. Введите другое имя.")
                                << QString();
    QTest::newRow("taken name with blanks") << " Дежурные " << "mail"
                                            << QStringLiteral("Группа с таким именем уже существует. Введите другое имя.")
                                            << QString();
    QTest::newRow("other case is another name") << "дежурные" << "mail" << QString() << "дежурные";
    // Only the group name is trimmed. The server " mail " is stored with its blanks, as the test
    // compares it with the typed text.
    QTest::newRow("name trimmed") << "  Ночь  " << " mail " << QString() << "Ночь";
    // The name is fine here, so the message shows that accept() runs the parameter checks as well.
    QTest::newRow("bad parameters") << "Ночь" << "" << QStringLiteral("Следует ввести адрес сервера.") << QString();
    // clang-format on
}

// Starts from a name and parameters unlike those typed in, so that a refusal can be seen to leave
// both untouched and an acceptance to replace them.
void TestMailingDialogs::acceptance()
{
    QFETCH(QString, typedName);
    QFETCH(QString, server);
    QFETCH(QString, message);
    QFETCH(QString, storedName);
    MailingParams params;
    params.port = 0; // out of range: the spin box shows and stores the nearest bound
    params.login = QStringLiteral("kept");
    QString name = QStringLiteral("Старое");
    const QStringList taken{QStringLiteral("Дежурные")};
    CMailingParamsDlg dialog(&params, &name, &taken);
    QCOMPARE(dialog.m_Edit_GroupName->text(), QStringLiteral("Старое"));
    QCOMPARE(dialog.m_Edit_Port->value(), 1);
    QCOMPARE(dialog.m_Edit_Login->text(), QStringLiteral("kept"));
    dialog.m_Edit_GroupName->setText(typedName);
    dialog.m_Edit_ServerAddress->setText(server);
    dialog.m_Edit_Password->setText(QStringLiteral("secret"));
    dialog.m_Edit_FromAddress->setText(QStringLiteral("a@b.c"));
    dialog.m_Edit_ToAddress->setText(QStringLiteral("d@e.f"));
    dialog.show();
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    // The dialog was shown without exec(), so this call returns as soon as the box, if one comes
    // up, has been answered.
    dialog.accept();
    if (!message.isEmpty()) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(answerer.SeenBoxes().size(), 1);
        QCOMPARE(answerer.SeenBoxes().at(0).text, message);
        QCOMPARE(name, QStringLiteral("Старое"));
        // Port 0 tells the two outcomes apart: the spin box shows 1, so a form written back
        // despite the refusal would have left 1 here.
        QCOMPARE(params.port, quint16(0));
        QVERIFY(params.serverAddress.isEmpty());
        return;
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(name, storedName);
    QCOMPARE(params.serverAddress, server);
    QCOMPARE(params.port, quint16(1));
    QVERIFY(!params.useLoginAndPassword);
    // Stored as shown even with authentication off.
    QCOMPARE(params.login, QStringLiteral("kept"));
    QCOMPARE(params.password, QStringLiteral("secret"));
    QCOMPARE(params.fromAddress, QStringLiteral("a@b.c"));
    QCOMPARE(params.toAddress, QStringLiteral("d@e.f"));
}

// The Test button checks the form, then opens the test dialog with the values now in the widgets,
// not with those last accepted. The caller's name and parameters stay as they were, which the
// Cancel at the end confirms.
void TestMailingDialogs::testButton()
{
    FakeSmtp fake(m_programFolder);
    MailingParams params = Group(QStringLiteral("old.example.org"));
    QString name = QStringLiteral("Дежурные");
    const QStringList taken{QStringLiteral("Дежурные")};
    CMailingParamsDlg dialog(&params, &name, &taken);
    Form form;
    form.group = QString(); // the name is not checked by the test
    form.server = QStringLiteral(" smtp.example.org ");
    form.port = 2525;
    form.auth = true;
    form.login = QStringLiteral("user");
    form.password = QStringLiteral("secret");
    Fill(&dialog, form);
    dialog.show();

    ModalBoxAnswerer answerer;
    QString shown;
    // Runs while the click below is still waiting for the test dialog. It waits up to five seconds
    // for the result and then has to press the button, since the click returns only when that
    // dialog closes.
    answerer.HandleNextDialog([&shown](QWidget* widget) {
        auto* test = qobject_cast<CMailingTestDlg*>(widget);
        QVERIFY(test);
        QTRY_COMPARE_WITH_TIMEOUT(test->m_Label_Msg->text(), QStringLiteral("Запрос отправлен."), 5000);
        shown = test->m_Label_Msg->text();
        test->m_Button_Close->click();
    });
    // Counting from here keeps calls recorded by earlier tests out of the comparison.
    const qsizetype before = fake.Calls().size();
    dialog.m_Button_Test->click();
    // Compared again outside the handler: had no test dialog opened, the text would still be
    // empty.
    QCOMPARE(shown, QStringLiteral("Запрос отправлен."));
    QCOMPARE(fake.Calls().size(), before + 1);
    const SendMailParams sent = fake.Calls().last();
    // The address is sent with its surrounding blanks, just as it was typed.
    QCOMPARE(sent.serverAddress, form.server);
    QCOMPARE(sent.port, quint16(2525));
    QVERIFY(sent.useLoginAndPassword);
    QCOMPARE(sent.login, form.login);
    QCOMPARE(sent.password, form.password);

    // A failing check opens no test.
    dialog.m_Edit_ToAddress->setText(QStringLiteral("bad"));
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog.m_Button_Test->click();
    // One box in all, so the successful test before it raised none, not even for the empty group
    // name.
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().at(0).text, BadEmail);
    QCOMPARE(fake.Calls().size(), before + 1);

    dialog.m_Button_Cancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(name, QStringLiteral("Дежурные"));
    QCOMPARE(params.serverAddress, QStringLiteral("old.example.org"));
}

// The proposal is the lowest free number, counting from 1. With 1 and 3 present it is 2, where
// counting the groups and adding one would give the taken 3. The comparison minds case, so
// "email-группа 1" does not use up number 1. With ten groups the next is 11, although as text "10"
// sorts before "2".
void TestMailingDialogs::proposedName_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("none") << QStringList() << QStringLiteral("Email-группа 1");
    QTest::newRow("gap") << QStringList{QStringLiteral("Email-группа 1"), QStringLiteral("Email-группа 3")}
                         << QStringLiteral("Email-группа 2");
    QTest::newRow("other case") << QStringList{QStringLiteral("email-группа 1")} << QStringLiteral("Email-группа 1");
    QTest::newRow("first ten") << QStringList{QStringLiteral("Email-группа 1"), QStringLiteral("Email-группа 2"),
                                              QStringLiteral("Email-группа 3"), QStringLiteral("Email-группа 4"),
                                              QStringLiteral("Email-группа 5"), QStringLiteral("Email-группа 6"),
                                              QStringLiteral("Email-группа 7"), QStringLiteral("Email-группа 8"),
                                              QStringLiteral("Email-группа 9"), QStringLiteral("Email-группа 10")}
                               << QStringLiteral("Email-группа 11");
}

// Looks at the form that the Add button opens, then rejects it. The kernel must end up with the
// same groups as before, so proposing a name may not reserve it.
void TestMailingDialogs::proposedName()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, proposed);
    QMap<QString, MailingParams> groups;
    for (const QString& name : existing)
        groups.insert(name, Group(name));
    m_kernel.SetMailingGroups(groups);
    CMailingParamsGroupsDlg dialog(&m_kernel);
    dialog.show();
    ModalBoxAnswerer answerer;
    QString shownName;
    // Filled with a server on purpose: the check for an empty server passes only if ReadParams()
    // has overwritten it with a new group's values.
    MailingParams shownParams = Group(QStringLiteral("x"));
    answerer.HandleNextDialog([&](QWidget* widget) {
        auto* edit = qobject_cast<CMailingParamsDlg*>(widget);
        QVERIFY(edit);
        shownName = edit->m_Edit_GroupName->text();
        edit->ReadParams(&shownParams);
        edit->reject();
    });
    dialog.m_Button_Add->click();
    QCOMPARE(shownName, proposed);
    QCOMPARE(shownParams.port, quint16(25));
    QVERIFY(shownParams.serverAddress.isEmpty());
    QVERIFY(!shownParams.useLoginAndPassword);
    QCOMPARE(m_kernel.GetMailingGroups().keys(), groups.keys());
}

// Adds a group in two attempts within one dialog: "b" is refused because it is taken, then "  a "
// is accepted and stored as "a".
void TestMailingDialogs::addGroup()
{
    m_kernel.SetMailingGroups(
        {{QStringLiteral("b"), Group(QStringLiteral("b"))}, {QStringLiteral("c"), Group(QStringLiteral("c"))}});
    CMailingParamsGroupsDlg dialog(&m_kernel);
    dialog.show();
    QCOMPARE(dialog.m_List_Groups->count(), 2);
    ModalBoxAnswerer answerer;
    // Both are armed before the click: the handler takes the group dialog, and the standing answer
    // takes the message box raised by the refused name.
    answerer.AnswerBoxes(QMessageBox::Ok);
    answerer.HandleNextDialog([](QWidget* widget) {
        auto* edit = qobject_cast<CMailingParamsDlg*>(widget);
        QVERIFY(edit);
        Form form;
        form.group = QStringLiteral("b"); // taken: refused, the dialog stays
        form.server = QStringLiteral("mail.a");
        Fill(edit, form);
        // The first OK click opens a message box, so it has to wait until this handler has
        // returned. The dialog pointer is copied and stays valid, as the dialog remains open until
        // the second click.
        OutsideHandler([edit] {
            edit->m_Button_OK->click();
            QVERIFY(edit->isVisible());
            edit->m_Edit_GroupName->setText(QStringLiteral("  a "));
            edit->m_Button_OK->click();
        });
    });
    dialog.m_Button_Add->click();
    // Only the taken name raised a box; the second OK click passed silently.
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(m_kernel.GetMailingGroups().keys(), (QStringList{"a", "b", "c"}));
    QCOMPARE(m_kernel.GetMailingGroups().value(QStringLiteral("a")).serverAddress, QStringLiteral("mail.a"));
    QCOMPARE(dialog.m_List_Groups->count(), 3);
    // The last row, although the new group sorts first.
    QCOMPARE(dialog.m_List_Groups->currentRow(), 2);
}

// typeGroupAfter is the group that both types using "b" should name afterwards. A current row of
// -1 means that no row is current.
void TestMailingDialogs::editGroup_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("groupsAfter");
    QTest::addColumn<QString>("typeGroupAfter");
    QTest::addColumn<int>("currentRowAfter");
    // Keeping the name must be allowed although "b" is in the kernel, so the group being edited
    // does not count as a name already taken.
    QTest::newRow("same name") << "b" << true << QStringList{"a", "b", "c"} << "b" << 1;
    // A rename removes "b", adds "z" and takes the event types along. The list is left without a
    // current row.
    QTest::newRow("renamed") << "z" << true << QStringList{"a", "c", "z"} << "z" << -1;
    QTest::newRow("cancelled") << "z" << false << QStringList{"a", "b", "c"} << "b" << 1;
}

// Three steps on one groups dialog: the edit described by the row, then a rename to a taken name,
// then Edit with nothing current.
void TestMailingDialogs::editGroup()
{
    QFETCH(QString, newName);
    QFETCH(bool, accept);
    QFETCH(QStringList, groupsAfter);
    QFETCH(QString, typeGroupAfter);
    QFETCH(int, currentRowAfter);
    m_kernel.SetMailingGroups({{QStringLiteral("a"), Group(QStringLiteral("mail.a"))},
                               {QStringLiteral("b"), Group(QStringLiteral("mail.b"))},
                               {QStringLiteral("c"), Group(QStringLiteral("mail.c"))}});
    // Two types use the edited group, one with mail off and one with mail on, to show that a
    // rename changes neither flag. The third uses "a" and must keep it.
    m_eventTypes->types = {Type(QStringLiteral("default"), QStringLiteral("b"), false),
                           Type(QStringLiteral("linkDown"), QStringLiteral("b"), true),
                           Type(QStringLiteral("linkUp"), QStringLiteral("a"), true)};
    CMailingParamsGroupsDlg dialog(&m_kernel);
    dialog.show();
    dialog.m_List_Groups->setCurrentRow(1);
    ModalBoxAnswerer answerer;
    answerer.HandleNextDialog([&](QWidget* widget) {
        auto* edit = qobject_cast<CMailingParamsDlg*>(widget);
        QVERIFY(edit);
        QCOMPARE(edit->m_Edit_GroupName->text(), QStringLiteral("b"));
        QCOMPARE(edit->m_Edit_ServerAddress->text(), QStringLiteral("mail.b"));
        edit->m_Edit_GroupName->setText(newName);
        edit->m_Edit_ServerAddress->setText(QStringLiteral("mail.new"));
        if (accept)
            edit->m_Button_OK->click();
        else
            edit->m_Button_Cancel->click();
    });
    dialog.m_Button_Edit->click();
    const QMap<QString, MailingParams> groups = m_kernel.GetMailingGroups();
    QCOMPARE(groups.keys(), groupsAfter);
    // On cancel the group "b" still has "mail.b", although the handler had typed a new server as
    // well as a new name.
    QCOMPARE(groups.value(typeGroupAfter).serverAddress,
             accept ? QStringLiteral("mail.new") : QStringLiteral("mail.b"));
    QCOMPARE(m_eventTypes->types.at(0).mailingGroup, typeGroupAfter);
    QCOMPARE(m_eventTypes->types.at(1).mailingGroup, typeGroupAfter);
    QVERIFY(!m_eventTypes->types.at(0).sendMail);
    QVERIFY(m_eventTypes->types.at(1).sendMail);
    QCOMPARE(m_eventTypes->types.at(1).priority, 3);
    QCOMPARE(m_eventTypes->types.at(2).mailingGroup, QStringLiteral("a"));
    QCOMPARE(dialog.m_List_Groups->count(), groupsAfter.size());
    QCOMPARE(dialog.m_List_Groups->currentRow(), currentRowAfter);

    // Taking another group's name is refused.
    dialog.m_List_Groups->setCurrentRow(0);
    answerer.AnswerBoxes(QMessageBox::Ok);
    answerer.HandleNextDialog([](QWidget* widget) {
        auto* edit = qobject_cast<CMailingParamsDlg*>(widget);
        QVERIFY(edit);
        // "c" is still there after all three rows, so this name is refused whichever edit came
        // before.
        edit->m_Edit_GroupName->setText(QStringLiteral("c"));
        OutsideHandler([edit] {
            edit->m_Button_OK->click();
            QVERIFY(edit->isVisible());
            // The refused dialog stays open, and the Edit click below cannot return until it is
            // closed.
            edit->reject();
        });
    });
    dialog.m_Button_Edit->click();
    // Counts the boxes of the whole test, so the first edit raised none.
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().at(0).text,
             QStringLiteral("Группа с таким именем уже существует. Введите другое имя."));
    QCOMPARE(m_kernel.GetMailingGroups().keys(), groupsAfter);

    // Nothing current: nothing to edit.
    dialog.m_List_Groups->setCurrentRow(-1);
    // The earlier handlers are used up, so the click must return without opening a dialog.
    dialog.m_Button_Edit->click();
    QCOMPARE(m_kernel.GetMailingGroups().keys(), groupsAfter);
}

// The signal is emitted by hand, so the item passed and the current row can differ, which a real
// double click does not allow: it makes the item current first.
void TestMailingDialogs::doubleClickEditsCurrentRow()
{
    m_kernel.SetMailingGroups({{QStringLiteral("a"), Group(QStringLiteral("mail.a"))},
                               {QStringLiteral("b"), Group(QStringLiteral("mail.b"))}});
    CMailingParamsGroupsDlg dialog(&m_kernel);
    dialog.show();
    dialog.m_List_Groups->setCurrentRow(0);
    ModalBoxAnswerer answerer;
    QString edited;
    answerer.HandleNextDialog([&edited](QWidget* widget) {
        auto* edit = qobject_cast<CMailingParamsDlg*>(widget);
        QVERIFY(edit);
        edited = edit->m_Edit_GroupName->text();
        edit->reject();
    });
    // Passes row 1 while row 0 is current. The edited group is "a", so the dialog goes by the
    // current row and not by the item in the signal.
    emit dialog.m_List_Groups->itemDoubleClicked(dialog.m_List_Groups->item(1));
    QCOMPARE(edited, QStringLiteral("a"));
}

// An answer of 0 means that no question is expected. After a deletion the current row keeps its
// number if there still is such a row, otherwise it moves to the new last one.
void TestMailingDialogs::deleteGroup_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("referencedBy"); // the type naming the deleted group, if any
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("groupsAfter");
    QTest::addColumn<int>("currentRowAfter");
    // Row 1 of a, b, c goes, and row 1 is then "c".
    QTest::newRow("unused asks nothing") << 1 << "" << 0 << QStringList{"a", "c"} << 1;
    // Row 2 no longer exists among two groups, so the current row becomes 1.
    QTest::newRow("last row") << 2 << "" << 0 << QStringList{"a", "b"} << 1;
    QTest::newRow("used, answered No") << 1 << "linkDown" << int(QMessageBox::No) << QStringList{"a", "b", "c"} << 1;
    QTest::newRow("used, answered Yes") << 1 << "linkDown" << int(QMessageBox::Yes) << QStringList{"a", "c"} << 1;
    // A type that names the group with mail switched off still counts as a reference, so the
    // question is asked.
    QTest::newRow("used by the unknown type without mail")
        << 0 << "default" << int(QMessageBox::Yes) << QStringList{"b", "c"} << 0;
    QTest::newRow("no current row") << -1 << "" << 0 << QStringList{"a", "b", "c"} << -1;
}

void TestMailingDialogs::deleteGroup()
{
    QFETCH(int, row);
    QFETCH(QString, referencedBy);
    QFETCH(int, answer);
    QFETCH(QStringList, groupsAfter);
    QFETCH(int, currentRowAfter);
    const QStringList names{"a", "b", "c"};
    QMap<QString, MailingParams> groups;
    for (const QString& name : names)
        groups.insert(name, Group(name));
    m_kernel.SetMailingGroups(groups);
    // Empty when no row is current; no type then refers to a group under deletion.
    const QString deleted = row >= 0 ? names.at(row) : QString();
    // At most the type in referencedBy may name the deleted group. "linkUp" normally uses "a", so
    // it gets no group when "a" itself is deleted; otherwise that row would have a second
    // reference.
    m_eventTypes->types = {Type(QStringLiteral("default"), referencedBy == "default" ? deleted : QString(), false),
                           Type(QStringLiteral("linkDown"), referencedBy == "linkDown" ? deleted : QString(), true),
                           Type(QStringLiteral("linkUp"), QStringLiteral("a") == deleted ? QString() : "a", true)};
    CMailingParamsGroupsDlg dialog(&m_kernel);
    dialog.show();
    dialog.m_List_Groups->setCurrentRow(row);
    ModalBoxAnswerer answerer;
    // With answer 0 no reply is prepared, since the deletion should go through, or do nothing,
    // without asking.
    if (answer)
        answerer.AnswerBoxes(QMessageBox::StandardButton(answer));
    dialog.m_Button_Delete->click();

    QCOMPARE(answerer.SeenBoxes().size(), answer ? 1 : 0);
    if (answer) {
        QCOMPARE(answerer.SeenBoxes().at(0).title, QStringLiteral("Удаление группы"));
        QCOMPARE(answerer.SeenBoxes().at(0).text,
                 QStringLiteral("На текущую группу есть ссылки. Они будут удалены, продолжить?"));
    }
    QCOMPARE(m_kernel.GetMailingGroups().keys(), groupsAfter);
    QCOMPARE(dialog.m_List_Groups->count(), groupsAfter.size());
    QCOMPARE(dialog.m_List_Groups->currentRow(), currentRowAfter);
    // Fewer groups than at the start means the deletion took place. Answering No and having no
    // current row leave three, and then the event types may not be cleaned up at all.
    const bool removed = groupsAfter.size() < names.size();
    QCOMPARE(m_eventTypes->dropCalls, removed ? 1 : 0);
    if (removed && !referencedBy.isEmpty()) {
        // The indices follow the order in which the types were listed above.
        const EventTypeProperties& type = m_eventTypes->types.at(referencedBy == "default" ? 0 : 1);
        // The fake clears only names that the kernel no longer has, so an empty group here also
        // proves that the kernel's groups were updated before the clean-up ran.
        QVERIFY(type.mailingGroup.isEmpty());
        QVERIFY(!type.sendMail);
    }
}

// Recipients beginning with "fail@" are refused by the fake with a 550 reply that repeats the
// whole recipient text; the label has to show that reply in full.
void TestMailingDialogs::testDialog_data()
{
    // clang-format off
    QTest::addColumn<QString>("eventTypeName");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("label");
    QTest::newRow("from the parameters dialog") << QString() << "ok@example.org"
                                                << QStringLiteral("Запрос отправлен.");
    QTest::newRow("from the event type dialog") << "linkDown" << "ok@example.org"
                                                << QStringLiteral("Запрос отправлен.");
    QTest::newRow("refused") << QString() << "fail@example.org"
                             << QStringLiteral("Запрос не отправлен. Описание ошибки:\n\n"
                                               "550 mailbox fail@example.org unavailable");
    // A reply longer than half the screen wraps.
    QString many = QStringLiteral("fail@example.org");
    // Gives 21 addresses in 426 characters, and so a reply line of 450, long enough to need
    // wrapping.
    for (int i = 0; i < 20; ++i)
        many += QStringLiteral(", watch%1@example.org").arg(i);
    QTest::newRow("long refusal") << QString() << many
                                  << QStringLiteral("Запрос не отправлен. Описание ошибки:\n\n"
                                                    "550 mailbox %1 unavailable").arg(many);
    // clang-format on
}

// Follows one test mail from the waiting text to the final one, then checks the mail itself and
// the window's new size and place. The fake holds the mail back at first, so that the window can
// be measured before the result changes it.
void TestMailingDialogs::testDialog()
{
    QFETCH(QString, eventTypeName);
    QFETCH(QString, to);
    QFETCH(QString, label);
    FakeSmtp fake(m_programFolder);
    MailingParams params = Group(QStringLiteral("mail.example.org"));
    params.toAddress = to;
    const qsizetype before = fake.Calls().size();
    CMailingTestDlg dialog(&params, eventTypeName);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Тест отправки по email"));
    QCOMPARE(dialog.m_Label_Msg->text(), QStringLiteral("Выполняется тест отправки уведомления по email..."));
    QCOMPARE(dialog.m_Button_Close->text(), QStringLiteral("Отмена"));
    // The window stands where it came up until the result arrives.
    fake.Hold(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Once this returns, the sender is inside the held fake, so no result can arrive before the
    // centre is taken.
    QVERIFY(fake.WaitInside());
    // Reference for the check after the window has grown. That check allows a distance of 2, as
    // halving odd widths and heights rounds the centre.
    const QPoint centre = dialog.frameGeometry().center();
    fake.Hold(false);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.m_Label_Msg->text(), label, 5000);
    QCOMPARE(dialog.m_Button_Close->text(), QStringLiteral("Закрыть"));

    QCOMPARE(fake.Calls().size(), before + 1);
    const SendMailParams sent = fake.Calls().last();
    QCOMPARE(sent.subject, QStringLiteral("Уведомление от Quaxel."));
    QCOMPARE(sent.toAddress, to);
    const QStringList lines = sent.body.split(QLatin1Char('\n'));
    // One line with the date, and a second with the event type only if the dialog was given one.
    QCOMPARE(lines.size(), eventTypeName.isEmpty() ? 1 : 2);
    // The date in the interface's language (Russian here, with no translation loaded).
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QString today = russian.toString(QDate::currentDate(), QLocale::LongFormat);
    // Midnight may pass between the sending and this check, in which case the mail carries
    // yesterday's date.
    const QString yesterday = russian.toString(QDate::currentDate().addDays(-1), QLocale::LongFormat);
    QVERIFY2(lines.at(0).contains(today) || lines.at(0).contains(yesterday), qPrintable(lines.at(0)));
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Тестовое письмо. Дата/время: ")));
    // The window shows the whole result without being resized by hand: each line whole, up
    // to half the screen's width, and every wrapped line below.
    ScreenShot::Take(&dialog, QStringLiteral("mail-test-") + QString::fromLatin1(QTest::currentDataTag()));
    QLabel* shown = dialog.m_Label_Msg;
    // The label must be at least as high as its wrapped text needs at its present width, otherwise
    // the last lines would be cut off.
    QVERIFY2(shown->heightForWidth(shown->width()) <= shown->height(),
             qPrintable(QStringLiteral("%1 x %2").arg(shown->width()).arg(shown->height())));
    const int half = dialog.screen()->availableGeometry().width() / 2;
    // A line shorter than half the screen has to fit unwrapped; a longer one only needs the label
    // to be that half wide. With a half of 400, a line of 120 asks for 120 and one of 2000 asks
    // for 400.
    for (const QString& line : label.split(QLatin1Char('\n')))
        QVERIFY2(qMin(shown->fontMetrics().horizontalAdvance(line), half) <= shown->width(), qPrintable(line));
    // Grown, it stays centred where it came up, and on the screen.
    QTRY_VERIFY2_WITH_TIMEOUT((dialog.frameGeometry().center() - centre).manhattanLength() <= 2,
                              qPrintable(QStringLiteral("%1,%2 moved to %3,%4")
                                             .arg(centre.x())
                                             .arg(centre.y())
                                             .arg(dialog.frameGeometry().center().x())
                                             .arg(dialog.frameGeometry().center().y())),
                              2000);
    QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    if (!eventTypeName.isEmpty())
        QCOMPARE(lines.at(1), QStringLiteral("Тип события: %1.").arg(eventTypeName));
    dialog.m_Button_Close->click();
    // Closing gives Accepted for a refused mail too, so the dialog's result says nothing about the
    // sending.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Closes the dialog while its mail is held in the fake, and destroys it before the mail is let go.
// The result then arrives with no dialog left to show it and must not disturb the next one.
void TestMailingDialogs::cancelWhileWaiting()
{
    FakeSmtp fake(m_programFolder);
    const MailingParams params = Group(QStringLiteral("mail.example.org"));
    const qsizetype before = fake.Calls().size();
    fake.Hold(true);
    {
        // The inner block ends the dialog's life before Hold(false) below; without it the dialog
        // would still exist when the result comes.
        CMailingTestDlg dialog(&params, QString());
        dialog.show();
        QVERIFY(fake.WaitInside());
        QCOMPARE(dialog.m_Button_Close->text(), QStringLiteral("Отмена"));
        dialog.m_Button_Close->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The button changes as it does at the end of a test, but the label keeps the waiting
        // text, since no result has come.
        QCOMPARE(dialog.m_Button_Close->text(), QStringLiteral("Закрыть"));
        QCOMPARE(dialog.m_Label_Msg->text(), QStringLiteral("Выполняется тест отправки уведомления по email..."));
    }
    fake.Hold(false);
    // The withdrawn dialog's mail still went out; a new dialog sends another.
    CMailingTestDlg again(&params, QString());
    again.show();
    QTRY_COMPARE_WITH_TIMEOUT(again.m_Label_Msg->text(), QStringLiteral("Запрос отправлен."), 5000);
    // Two calls: the mail of the closed dialog and that of the new one.
    QCOMPARE(fake.Calls().size(), before + 2);
}

// With nobody to send the mail, the dialog has to go on waiting, without reporting success or
// failure, and still close on request.
void TestMailingDialogs::senderNotRunning()
{
    // Stops the one sender shared by the whole program, and nothing here starts it again.
    CUserNotification_SendMail::Instance()->Stop();
    const MailingParams params = Group(QStringLiteral("mail.example.org"));
    CMailingTestDlg dialog(&params, QString());
    dialog.show();
    // The dialog looks for its result every 100 ms from its start: a timer of that period
    // started after it has ticked three times once the dialog has looked at least twice.
    int ticks = 0;
    // Declared after ticks and so destroyed before it, which keeps the counter valid for as long
    // as the timer can fire.
    QTimer witness;
    connect(&witness, &QTimer::timeout, this, [&ticks] { ++ticks; });
    witness.start(100);
    // Waiting here runs the event loop, without which neither this timer nor the dialog's would
    // fire.
    QTRY_VERIFY(ticks >= 3);
    QCOMPARE(dialog.m_Label_Msg->text(), QStringLiteral("Выполняется тест отправки уведомления по email..."));
    QCOMPARE(dialog.m_Button_Close->text(), QStringLiteral("Отмена"));
    dialog.m_Button_Close->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Supplies main() with an application object and runs the private slots in the order of their
// declaration. The moc include below is needed because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestMailingDialogs)
#include "tst_mailingdialogs.moc"
