/*
 * Exercises the login, account and account manager dialogs on accounts loaded from a user file
 * that is written afresh for each run, and checks the widgets, the accounts in memory and the
 * records on disk. LoggedIn() prepares most tests: it writes the file, initialises a CAuthorise
 * from it and logs in through the real login dialog, because the rights under test depend on who
 * is logged in. Dialogs and message boxes are modal, so handlers and answers are queued before the
 * call that opens them. The _data slots hold the rules as tables: who may edit what, and which
 * input is refused with which message.
 */
#include "AccountDialog.h"
#include "AuthoriseManageDialog.h"
#include "CAuthorise.h"
#include "HostileText.h"
#include "LoginDialog.h"
#include "ModalBoxAnswerer.h"
#include "ScreenShot.h"
#include "UserFileFixture.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

const QString InputError = QStringLiteral("Ошибка ввода");
const QString LatinOnly = QStringLiteral("Допускается вводить только латинские буквы.");
const QString Separators = QStringLiteral("Символы \":\" и \";\" вводить не допускается.");
// Each entry is name:password:role. The guest has an empty password. "root" and "chief" share role
// 5, which lets the tests tell rules about the root account from rules about its role.
const QStringList Accounts{"guest::1", "root:r:5", "admin:a:4", "chief:c:5", "op:o:2", "senior:s:3", "bob:b:2"};

// Queues the click so that it runs from the event loop after the calling handler has returned. A
// direct click could close the dialog, or open a message box, while the handler is still running
// in it.
void ClickLater(QPushButton* button)
{
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
}

// Adds an operator account of that name; the accounts keep the record.
bool AddOperator(CAuthorise* authorise, const QString& name)
{
    auto* account = new AccountParams;
    account->SetName(name);
    account->role = UserRoleOperator;
    return authorise->AddUser(account);
}

// An initialised CAuthorise over the fixture accounts, logged in as `viewer` (none when empty).
std::unique_ptr<CAuthorise> LoggedIn(const QString& tag, const QString& viewer)
{
    // Written before Init(), which loads the accounts. A null result means that loading or login
    // failed, so callers check the pointer before using it.
    UserFileFixture::Create(tag, Accounts);
    auto authorise = std::make_unique<CAuthorise>(nullptr);
    if (!authorise->Init())
        return nullptr;
    if (viewer.isEmpty())
        return authorise;
    ModalBoxAnswerer answerer;
    // The password is taken from the loaded account, so the login follows the fixture and also
    // works for the guest's empty one.
    const QString password = authorise->FindUser(viewer)->GetPassword();
    // Queued before Login(), which blocks until its dialog closes. The handler picks the viewer in
    // the list, fills in the password and leaves the click for later.
    answerer.HandleNextDialog([viewer, password](QWidget* widget) {
        auto* dialog = qobject_cast<LoginDialog*>(widget);
        dialog->loginCombo->setCurrentIndex(dialog->loginCombo->findText(viewer));
        dialog->passwordEdit->setText(password);
        ClickLater(dialog->okButton);
    });
    // The name is compared too, so that no test goes on with another user's rights.
    if (!authorise->Login() || authorise->GetUserName() != viewer)
        return nullptr;
    return authorise;
}

// Renders each entry as text=role, for example "root=5", so that one list comparison covers the
// texts, the role numbers and their order.
QStringList RoleEntries(const AccountDialog& dialog)
{
    QStringList entries;
    for (int i = 0; i < dialog.roleCombo->count(); ++i)
        entries << dialog.roleCombo->itemText(i) + "=" + dialog.roleCombo->itemData(i).toString();
    return entries;
}

// Rows are ordered by role name and move when accounts change, so tests look a row up by name each
// time they need it. The result is -1 when the name is not listed, which the tests also use to
// prove a removal.
int RowOf(const AuthoriseManageDialog& dialog, const QString& name)
{
    for (int row = 0; row < dialog.accountsTable->rowCount(); ++row) {
        if (dialog.accountsTable->item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

// Sorted by name, so the comparison does not depend on the order of the rows in the table.
QStringList TableNames(const AuthoriseManageDialog& dialog)
{
    QStringList names;
    for (int row = 0; row < dialog.accountsTable->rowCount(); ++row)
        names << dialog.accountsTable->item(row, 0)->text();
    names.sort();
    return names;
}

} // namespace

// Holds no members: each slot builds its own fixture and CAuthorise, so no slot relies on what
// another one left behind. A slot with a _data partner runs once per row.
class TestAccountDialogs : public QObject
{
    Q_OBJECT
private slots:
    void loginDialog();
    void loginLongNameKeepsWidth();
    void guestButton_data();
    void guestButton();
    void ownPassword_data();
    void ownPassword();
    void longNameKeepsRoleInView();
    void nameToolTipShownAsText();
    void lockTable_data();
    void lockTable();
    void roleEntries();
    void checks_data();
    void checks();
    void acceptedChanges();
    void lockedRoleIsKept();
    void managerRows_data();
    void managerRows();
    void deleteEnabling_data();
    void deleteEnabling();
    void managerReadOnly();
    void managerWritesEachChange();
    void failedSaveIsReported();
};

void TestAccountDialogs::loginDialog()
{
    auto authorise = LoggedIn("loginDialog", QString());
    QVERIFY(authorise);
    QStringList names;
    authorise->GetUserNames(&names);
    QString chosen;
    QWidget parent;
    LoginDialog dialog(&parent, names, &chosen, authorise.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Авторизация"));
    LoginDialog parentless(nullptr, names, &chosen, authorise.get());
    QCOMPARE(parentless.windowTitle(), QStringLiteral("Авторизация"));
    // The dialog has not been shown yet, so isVisible() would be false for each of its children;
    // isHidden() is true only for a widget that was hidden explicitly.
    QVERIFY(dialog.rootLoginButton->isHidden());
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowContextHelpButtonHint | Qt::WindowSystemMenuHint)));
    QVERIFY(dialog.windowFlags() & Qt::WindowTitleHint);
    QCOMPARE(dialog.loginCombo->count(), names.size());
    QCOMPARE(dialog.loginCombo->currentText(), QString("admin"));
    dialog.show();

    ModalBoxAnswerer answerer;
    // Two answers for the two refusals below, the wrong password and the unknown name. The third
    // attempt succeeds without a box.
    answerer.AnswerBoxes(QMessageBox::Ok, 2);
    dialog.loginCombo->setCurrentIndex(dialog.loginCombo->findText("bob"));
    dialog.passwordEdit->setText("wrong");
    dialog.okButton->click();
    // A refusal keeps the dialog open and empties the password field, so the user can try again.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.passwordEdit->text(), QString());
    QCOMPARE(answerer.SeenBoxes().last().title, QStringLiteral("Ошибка авторизации"));
    QCOMPARE(answerer.SeenBoxes().last().text, QStringLiteral("Пароль неверен."));

    // A name that is no account (the list may be stale).
    dialog.loginCombo->setEditable(true);
    // The box was made editable because setCurrentIndex() could only choose names that are in the
    // list.
    dialog.loginCombo->setEditText("ghost");
    dialog.okButton->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(answerer.SeenBoxes().last().text, QStringLiteral("Выбранной учетной записи не существует."));
    // The chosen name is written even when the login is refused, so it means something only after
    // the dialog was accepted.
    QCOMPARE(chosen, QString("ghost"));

    // With the box editable, choosing the index also replaces the typed "ghost" in its text.
    dialog.loginCombo->setCurrentIndex(dialog.loginCombo->findText("bob"));
    dialog.passwordEdit->setText("b");
    dialog.okButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(chosen, QString("bob"));
}

void TestAccountDialogs::loginLongNameKeepsWidth()
{
    // The name is cut in the box and whole in its tool tip; the dialog stays a login box.
    auto authorise = LoggedIn("loginLongName", QString());
    QVERIFY(authorise);
    // 3 + 113 = 116 characters. A tool tip that took the name for rich text would swallow the
    // "<b>" and no longer give the whole name.
    const QString name = QStringLiteral("<b>") + QString(113, QLatin1Char('w'));
    QVERIFY(AddOperator(authorise.get(), name));
    QStringList names;
    authorise->GetUserNames(&names);
    QString chosen;
    LoginDialog dialog(nullptr, names, &chosen, authorise.get());
    dialog.loginCombo->setCurrentIndex(dialog.loginCombo->findText(name));
    dialog.show();
    // The width is final only once the window has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ScreenShot::Take(&dialog, QStringLiteral("login-long-name"));
    QVERIFY2(dialog.width() <= 480, qPrintable(QString::number(dialog.width())));
    QCOMPARE(HostileText::Shown(dialog.loginCombo->toolTip()), name);
    // The tool tip has to follow the selection, not stay at the first long name.
    dialog.loginCombo->setCurrentIndex(dialog.loginCombo->findText("bob"));
    QCOMPARE(HostileText::Shown(dialog.loginCombo->toolTip()), QStringLiteral("bob"));
}

void TestAccountDialogs::guestButton_data()
{
    // clang-format off
    QTest::addColumn<QString>("guestPassword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // With an empty guest password anything typed is accepted, even "x"; once a password is set,
    // the typed text must match it.
    QTest::newRow("empty password, nothing typed") << "" << "" << true;
    QTest::newRow("empty password, something typed") << "" << "x" << true;
    QTest::newRow("password not typed") << "g" << "" << false;
    QTest::newRow("password wrong") << "g" << "h" << false;
    QTest::newRow("password typed") << "g" << "g" << true;
    // clang-format on
}

void TestAccountDialogs::guestButton()
{
    QFETCH(QString, guestPassword);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // The guest's record varies by row, so the shared account list cannot be used: the password
    // "g" gives "guest:g:1".
    UserFileFixture::Create("guest", {"guest:" + guestPassword + ":1", "root:r:5", "admin:a:4"});
    CAuthorise authorise(nullptr);
    QVERIFY(authorise.Init());
    QString chosen;
    LoginDialog dialog(nullptr, {"admin", "guest", "root"}, &chosen, &authorise);
    dialog.show();
    dialog.passwordEdit->setText(typed);
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog.guestLoginButton->click();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // "guest" is reported in refused rows as well, so only the dialog's result tells whether the
    // login went through.
    QCOMPARE(chosen, QString("guest"));
    // An accepted login shows no box and leaves the queued answer unused.
    QCOMPARE(answerer.SeenBoxes().size(), accepted ? 0 : 1);
    if (!accepted)
        QCOMPARE(answerer.SeenBoxes().first().text, QStringLiteral("Пароль неверен."));
}

void TestAccountDialogs::lockTable_data()
{
    // clang-format off
    // Enabled fields as "name password role" letters: n p r, "-" for locked.
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("enabled");
    // The "own" column is the flag given to the dialog's constructor, not a statement about the
    // viewer. "operator views own" passes false and still gets "-p-", so the dialog must recognise
    // the viewer's own account by itself.
    QTest::newRow("nobody") << "" << "bob" << false << "---";
    QTest::newRow("guest views guest") << "guest" << "guest" << false << "---";
    QTest::newRow("operator views other") << "op" << "bob" << false << "---";
    QTest::newRow("operator views own") << "op" << "op" << false << "-p-";
    QTest::newRow("senior views own") << "senior" << "senior" << false << "-p-";
    QTest::newRow("senior views other") << "senior" << "op" << false << "---";
    QTest::newRow("admin views operator") << "admin" << "op" << false << "npr";
    // Role 5 is closed to an administrator, while root may change only the password there. The
    // guest account is locked for both of them.
    QTest::newRow("admin views role 5") << "admin" << "chief" << false << "---";
    QTest::newRow("admin views guest") << "admin" << "guest" << false << "---";
    QTest::newRow("admin views own") << "admin" << "admin" << true << "-p-";
    QTest::newRow("root views operator") << "root" << "op" << false << "npr";
    QTest::newRow("root views role 5") << "root" << "chief" << false << "-p-";
    QTest::newRow("root views root") << "root" << "root" << false << "-p-";
    QTest::newRow("root views guest") << "root" << "guest" << false << "---";
    QTest::newRow("root views own") << "root" << "root" << true << "-p-";
    // clang-format on
}

void TestAccountDialogs::ownPassword_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // "stored" is the password after the dialog has closed. The fixture has "o", so "n3w" may
    // appear only where the change was accepted.
    QTest::newRow("changed") << "o"
                             << "n3w"
                             << "n3w"
                             << ""
                             << "n3w";
    // Two empty new fields are accepted without a message and mean no change, not an empty
    // password.
    QTest::newRow("new fields left empty keep it") << "o"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "o";
    QTest::newRow("current password wrong") << "x"
                                            << "n3w"
                                            << "n3w"
                                            << "Текущий пароль неверен."
                                            << "o";
    QTest::newRow("current password empty") << ""
                                            << "n3w"
                                            << "n3w"
                                            << "Текущий пароль неверен."
                                            << "o";
    QTest::newRow("new ones differ") << "o"
                                     << "n3w"
                                     << "n3x"
                                     << "Следует ввести пароль два раза."
                                     << "o";
}

// A session left open cannot change its user's password without knowing it, and the
// dialog shows nothing of the current one.
void TestAccountDialogs::ownPassword()
{
    QFETCH(QString, current);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    auto authorise = LoggedIn("ownPassword", "op");
    QVERIFY(authorise);
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    bool emptiedAfterRefusal = false;
    // Capturing locals by reference works because EditOwnAccount() returns only after its dialog
    // has closed, so they outlive the handler and the timer's click.
    answerer.HandleNextDialog([&](QWidget* widget) {
        auto* dialog = qobject_cast<AccountDialog*>(widget);
        QVERIFY(dialog);
        QVERIFY(dialog->currentPasswordEdit->isVisible());
        QCOMPARE(dialog->currentPasswordEdit->echoMode(), QLineEdit::Password);
        QVERIFY(dialog->passwordEdit->text().isEmpty());
        QVERIFY(dialog->password2Edit->text().isEmpty());
        QVERIFY(!dialog->loginEdit->isEnabled());
        dialog->currentPasswordEdit->setText(current);
        dialog->passwordEdit->setText(first);
        dialog->password2Edit->setText(second);
        // Clicked from the dialog's own loop, where a refusal's box can be answered.
        QTimer::singleShot(0, dialog, [dialog, &emptiedAfterRefusal] {
            dialog->okButton->click();
            // An accepted click has already closed the dialog. One that is still visible was
            // refused and is rejected here, as otherwise EditOwnAccount() would not return.
            if (dialog->isVisible()) {
                emptiedAfterRefusal = dialog->currentPasswordEdit->text().isEmpty();
                dialog->reject();
            }
        });
    });
    authorise->EditOwnAccount();
    QCOMPARE(answerer.SeenBoxes().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(answerer.SeenBoxes().first().text, message);
    // A wrong current password is typed again.
    QCOMPARE(emptiedAfterRefusal, message == QStringLiteral("Текущий пароль неверен."));
    // Read from the accounts rather than from the dialog, to show what was really kept.
    QCOMPARE(authorise->FindUser("op")->GetPassword(), stored);
}

void TestAccountDialogs::lockTable()
{
    QFETCH(QString, viewer);
    QFETCH(QString, account);
    QFETCH(bool, own);
    QFETCH(QString, enabled);
    // An empty viewer gives accounts with nobody logged in, which is the "nobody" row.
    auto authorise = LoggedIn("lock", viewer);
    QVERIFY(authorise);
    AccountDialog dialog(nullptr, authorise.get(), authorise->FindUser(account), own);
    // Builds the same three letters as the table, so a failure shows at once which field differs:
    // a viewer's own account gives "-p-".
    QString seen;
    seen += dialog.loginEdit->isEnabled() ? "n" : "-";
    seen += dialog.passwordEdit->isEnabled() ? "p" : "-";
    seen += dialog.roleCombo->isEnabled() ? "r" : "-";
    QCOMPARE(seen, enabled);
    // The repeated password is open or locked together with the first one.
    QCOMPARE(dialog.password2Edit->isEnabled(), dialog.passwordEdit->isEnabled());
}

void TestAccountDialogs::roleEntries()
{
    const QStringList four{QStringLiteral("Гость=1"), QStringLiteral("Оператор=2"),
                           QStringLiteral("Старший оператор=3"), QStringLiteral("Администратор=4")};
    auto root = LoggedIn("entriesRoot", "root");
    QVERIFY(root);
    AccountDialog ofChief(nullptr, root.get(), root->FindUser("chief"), false);
    // The "root" entry is offered only when root opens an account that already has role 5. For
    // "senior" the same viewer gets four entries, so role 5 cannot be given to another account
    // through this list.
    QCOMPARE(RoleEntries(ofChief), four + QStringList{"root=5"});
    QCOMPARE(ofChief.roleCombo->currentData().toInt(), 5);
    AccountDialog ofSenior(nullptr, root.get(), root->FindUser("senior"), false);
    QCOMPARE(RoleEntries(ofSenior), four);
    QCOMPARE(ofSenior.roleCombo->currentData().toInt(), 3);
    AccountParams fresh;
    AccountDialog ofNew(nullptr, root.get(), &fresh, false);
    // A new account has role 0, which matches no entry, and the box shows the first one.
    QCOMPARE(ofNew.roleCombo->currentText(), QStringLiteral("Гость"));
    // Only the account manager carries the program's name without a parent.
    QCOMPARE(ofNew.windowTitle(), QStringLiteral("Параметры учетной записи"));

    auto admin = LoggedIn("entriesAdmin", "admin");
    QVERIFY(admin);
    AccountDialog adminOfChief(nullptr, admin.get(), admin->FindUser("chief"), false);
    // The account's role 5 is missing from an administrator's list, so the box cannot show it;
    // lockedRoleIsKept() checks that accepting the dialog does not change it.
    QCOMPARE(RoleEntries(adminOfChief), four);
}

void TestAccountDialogs::checks_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("password2");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // All three fields are wrong here: the name is empty, the password holds a tab and the two
    // passwords differ. Only the name is reported, so it is checked first and the first error ends
    // the checks.
    QTest::newRow("empty name") << "" << "\t" << "x" << "Следует ввести имя учетной записи." << "loginEdit";
    QTest::newRow("tab in name") << "a\tb" << "" << "" << LatinOnly << "loginEdit";
    QTest::newRow("cyrillic name") << QStringLiteral("Иван") << "" << "" << LatinOnly << "loginEdit";
    QTest::newRow("colon in name") << "a:b" << "" << "" << Separators << "loginEdit";
    QTest::newRow("semicolon in name") << "a;b" << "" << "" << Separators << "loginEdit";
    QTest::newRow("leading space") << " carol" << "" << "" << "Имя учетной записи не может начинаться с пробела."
                                   << "loginEdit";
    // Another account's name is refused. Keeping one's own name is not, as acceptedChanges()
    // shows.
    QTest::newRow("name taken") << "bob" << "" << "" << "Учетная запись с таким именем уже существует." << "loginEdit";
    // The passwords in this row also differ, but the forbidden characters are reported first.
    QTest::newRow("cyrillic password") << "carol" << QStringLiteral("пароль") << "" << LatinOnly << "passwordEdit";
    QTest::newRow("semicolon in password") << "carol" << "a;b" << "a;b" << Separators << "passwordEdit";
    // "x" and "x\t" differ too, yet the message is about the tab and focus goes to the repeated
    // field. A plain mismatch sends it to the first password field.
    QTest::newRow("tab in repeated password") << "carol" << "x" << "x\t" << LatinOnly << "password2Edit";
    QTest::newRow("colon in repeated password") << "carol" << "x" << "x:" << Separators << "password2Edit";
    QTest::newRow("passwords differ") << "carol" << "x" << "y" << "Следует ввести пароль два раза." << "passwordEdit";
    // clang-format on
}

void TestAccountDialogs::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, password2);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto authorise = LoggedIn("checks", "root");
    QVERIFY(authorise);
    AccountParams fresh;
    AccountDialog dialog(nullptr, authorise.get(), &fresh, false);
    dialog.show();
    // Focus is checked further down, so the window has to be active before the message box takes
    // focus away and gives it back.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.loginEdit->setText(name);
    dialog.passwordEdit->setText(password);
    dialog.password2Edit->setText(password2);
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog.okButton->click();
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().first().title, InputError);
    QCOMPARE(answerer.SeenBoxes().first().text, message);
    // The column holds object names, so renaming one of these widgets in the dialog breaks the
    // comparison.
    QCOMPARE(dialog.focusWidget()->objectName(), focus);
    QVERIFY(dialog.isVisible());
    // Refused input must not reach the account: the name is still empty and the role is still 0,
    // although the role box shows an entry.
    QCOMPARE(fresh.GetName(), QString());
    QCOMPARE(fresh.role, 0);
}

void TestAccountDialogs::acceptedChanges()
{
    auto authorise = LoggedIn("accepted", "root");
    QVERIFY(authorise);
    // An existing account that keeps its own name passes; the role comes from the list.
    AccountParams* bob = authorise->FindUser("bob");
    AccountDialog dialog(nullptr, authorise.get(), bob, false);
    // Inner blanks and "~" are allowed in a password, unlike the tab, ":" and ";" in
    // checks_data().
    dialog.passwordEdit->setText("Pa ss~");
    dialog.password2Edit->setText("Pa ss~");
    // The entry is found by role number, so the test does not depend on its text or position.
    dialog.roleCombo->setCurrentIndex(dialog.roleCombo->findData(4));
    dialog.okButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The dialog writes into the account it was given, so the pointer obtained before shows the
    // new values.
    QCOMPARE(bob->GetName(), QString("bob"));
    QCOMPARE(bob->GetPassword(), QString("Pa ss~"));
    QCOMPARE(bob->role, 4);

    // The first-run form of the dialog refuses an empty password.
    AccountParams* root = authorise->FindUser("root");
    AccountDialog rootDialog(nullptr, authorise.get(), root, true);
    // Called before OK is clicked, since it changes what the click accepts. Both fields are then
    // emptied so that they agree and the mismatch message cannot come first.
    rootDialog.RequirePassword();
    rootDialog.passwordEdit->clear();
    rootDialog.password2Edit->clear();
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    rootDialog.okButton->click();
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().first().text, QStringLiteral("Следует задать пароль."));
    QCOMPARE(root->GetPassword(), QString("r"));
}

void TestAccountDialogs::lockedRoleIsKept()
{
    auto authorise = LoggedIn("lockedRole", "admin");
    QVERIFY(authorise);
    AccountParams* chief = authorise->FindUser("chief");
    AccountDialog dialog(nullptr, authorise.get(), chief, false);
    // Nothing is edited. The list offers an administrator no entry for role 5, so writing the
    // box's current entry back would lower the role of "chief".
    dialog.okButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(chief->role, 5);
    QCOMPARE(chief->GetPassword(), QString("c"));
}

void TestAccountDialogs::managerRows_data()
{
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<bool>("rootListed");
    // The row kept from an administrator is that of the root account, not of role 5: "chief" is
    // listed for both viewers.
    QTest::newRow("admin") << "admin" << false;
    QTest::newRow("root") << "root" << true;
}

void TestAccountDialogs::managerRows()
{
    QFETCH(QString, viewer);
    QFETCH(bool, rootListed);
    auto authorise = LoggedIn("rows", viewer);
    QVERIFY(authorise);
    QWidget parent;
    AuthoriseManageDialog dialog(&parent, authorise.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Управление учетными записями"));
    QStringList expected{"admin", "bob", "chief", "guest", "op", "senior"};
    if (rootListed)
        expected << "root";
    // TableNames() returns sorted names, so "root", appended at the end, has to move to its place
    // before "senior".
    expected.sort();
    QCOMPARE(TableNames(dialog), expected);
    const int bob = RowOf(dialog, "bob");
    // Column 1 shows the role's name rather than its number. The loop after this compares
    // neighbouring rows and allows equal names, as "bob" and "op" have the same role.
    QCOMPARE(dialog.accountsTable->item(bob, 1)->text(), QStringLiteral("Оператор"));
    // Sorted by role name, ascending.
    for (int row = 1; row < dialog.accountsTable->rowCount(); ++row)
        QVERIFY(dialog.accountsTable->item(row - 1, 1)->text() <= dialog.accountsTable->item(row, 1)->text());
}

void TestAccountDialogs::deleteEnabling_data()
{
    // clang-format off
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("enabled");
    // The button stays enabled without a selection; clicking it then has no effect, which the end
    // of deleteEnabling() checks.
    QTest::newRow("nothing selected") << "admin" << "" << true;
    QTest::newRow("guest") << "admin" << "guest" << false;
    QTest::newRow("own row") << "admin" << "admin" << false;
    QTest::newRow("other") << "admin" << "bob" << true;
    // Refused as the viewer's own row, while "chief" with the same role 5 may be deleted.
    QTest::newRow("root by root") << "root" << "root" << false;
    QTest::newRow("role 5 by root") << "root" << "chief" << true;
    // clang-format on
}

void TestAccountDialogs::deleteEnabling()
{
    QFETCH(QString, viewer);
    QFETCH(QString, selected);
    QFETCH(bool, enabled);
    auto authorise = LoggedIn("deleteEnabling", viewer);
    QVERIFY(authorise);
    AuthoriseManageDialog dialog(nullptr, authorise.get());
    // A row of the data may name only accounts that this viewer's table lists, since RowOf() gives
    // -1 for others. "root", for example, is missing for an administrator.
    if (!selected.isEmpty())
        dialog.accountsTable->selectRow(RowOf(dialog, selected));
    QCOMPARE(dialog.deleteAccountBtn->isEnabled(), enabled);
    // Adding and editing do not depend on the selected row.
    QVERIFY(dialog.addAccountBtn->isEnabled());
    QVERIFY(dialog.editAccountBtn->isEnabled());

    // Delete acts on the selection only: with none, it does nothing even when the
    // current row is a protected account.
    dialog.accountsTable->setCurrentCell(RowOf(dialog, "guest"), 0);
    // Removes the selection but leaves the current cell on "guest", which is the state this part
    // needs.
    dialog.accountsTable->clearSelection();
    QVERIFY(dialog.deleteAccountBtn->isEnabled());
    ModalBoxAnswerer answerer;
    // A Yes is ready, so a deletion that did ask would go through and be caught by the checks on
    // the boxes and on "guest".
    answerer.AnswerBoxes(QMessageBox::Yes);
    dialog.deleteAccountBtn->click();
    QVERIFY(answerer.SeenBoxes().isEmpty());
    QVERIFY(authorise->UserExists("guest"));
}

// A 120-character account name is cut in the table, its tool tip giving it whole, and the
// role column stays in view.
void TestAccountDialogs::longNameKeepsRoleInView()
{
    auto authorise = LoggedIn("longName", "admin");
    QVERIFY(authorise);
    const QString name = QString(120, QLatin1Char('w'));
    QVERIFY(AddOperator(authorise.get(), name));
    AuthoriseManageDialog dialog(nullptr, authorise.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ScreenShot::Take(&dialog, QStringLiteral("accounts-long-name"));
    QTableWidget* table = dialog.accountsTable;
    QCOMPARE(HostileText::Shown(table->item(RowOf(dialog, name), 0)->toolTip()), name);
    // The right edge of the role column, its position plus its width, must lie within the
    // viewport: 300 + 120 fits in 450, for example. On failure the three numbers are printed.
    QVERIFY2(table->columnViewportPosition(1) + table->columnWidth(1) <= table->viewport()->width(),
             qPrintable(QStringLiteral("%1 + %2 > %3")
                            .arg(table->columnViewportPosition(1))
                            .arg(table->columnWidth(1))
                            .arg(table->viewport()->width())));
    // The column must not be made to fit by squeezing it below the size its header asks for.
    QVERIFY(table->columnWidth(1) >= table->horizontalHeader()->sectionSizeHint(1));
}

void TestAccountDialogs::managerReadOnly()
{
    auto authorise = LoggedIn("readOnly", "senior");
    QVERIFY(authorise);
    AuthoriseManageDialog dialog(nullptr, authorise.get());
    // Without a parent the title starts with the program's name; managerRows() checks the form
    // with a parent.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quaxel - Управление учетными записями"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(!dialog.addAccountBtn->isEnabled());
    QVERIFY(!dialog.editAccountBtn->isEnabled());
    QVERIFY(!dialog.deleteAccountBtn->isEnabled());
    // A viewer without the right to make changes still sees the list.
    QVERIFY(dialog.accountsTable->rowCount() > 0);
    bool opened = false;
    ModalBoxAnswerer answerer;
    // If a dialog does open, the handler records it and rejects it, so the test fails instead of
    // hanging.
    answerer.HandleNextDialog([&opened](QWidget* widget) {
        opened = true;
        qobject_cast<QDialog*>(widget)->reject();
    });
    dialog.accountsTable->setCurrentCell(0, 0);
    // Emits the table's signal directly, because activating a cell does not pass through the
    // disabled edit button. The right to edit has to be checked on this path too.
    emit dialog.accountsTable->cellActivated(0, 0);
    QVERIFY(answerer.PassBarrier());
    QVERIFY(!opened);
}

void TestAccountDialogs::managerWritesEachChange()
{
    auto authorise = LoggedIn("writes", "admin");
    QVERIFY(authorise);
    // The records are read back from the user file in this folder, so the checks prove that each
    // change was saved at once and not just kept in memory.
    const QString folder = QString::fromUtf8(qgetenv("QUAXEL_PROGRAM_DIR"));
    AuthoriseManageDialog dialog(nullptr, authorise.get());
    ModalBoxAnswerer answerer;

    answerer.HandleNextDialog([](QWidget* widget) {
        auto* account = qobject_cast<AccountDialog*>(widget);
        account->loginEdit->setText("carol");
        account->passwordEdit->setText("cc");
        account->password2Edit->setText("cc");
        // Role 3 together with the typed name and password gives the record "carol:cc:3".
        account->roleCombo->setCurrentIndex(account->roleCombo->findData(3));
        ClickLater(account->okButton);
    });
    // The click returns only after the account dialog has closed, so the file can be checked on
    // the next line.
    dialog.addAccountBtn->click();
    QVERIFY(UserFileFixture::Records(folder).contains("carol:cc:3"));
    QVERIFY(RowOf(dialog, "carol") >= 0);

    answerer.HandleNextDialog([](QWidget* widget) {
        auto* account = qobject_cast<AccountDialog*>(widget);
        // Only the name is changed. The untouched password and role must survive, which turns
        // "bob:b:2" into "robert:b:2".
        account->loginEdit->setText("robert");
        ClickLater(account->okButton);
    });
    // Editing is driven through the current cell, while deleting further down needs a selected
    // row. The row is looked up again because the table has changed.
    dialog.accountsTable->setCurrentCell(RowOf(dialog, "bob"), 0);
    dialog.editAccountBtn->click();
    QVERIFY(UserFileFixture::Records(folder).contains("robert:b:2"));
    // The old record must be gone, so renaming replaces an account and does not add a second one.
    QVERIFY(!UserFileFixture::Records(folder).contains("bob:b:2"));
    QVERIFY(RowOf(dialog, "robert") >= 0);
    QCOMPARE(RowOf(dialog, "bob"), -1);

    // A cancelled edit changes nothing.
    answerer.HandleNextDialog([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    dialog.accountsTable->setCurrentCell(RowOf(dialog, "robert"), 0);
    dialog.editAccountBtn->click();
    QVERIFY(authorise->UserExists("robert"));

    dialog.accountsTable->selectRow(RowOf(dialog, "carol"));
    // The first answer is No, which must leave the account. The selection is still in place
    // afterwards, so the second click needs no new one.
    answerer.AnswerBoxes(QMessageBox::No);
    dialog.deleteAccountBtn->click();
    QVERIFY(authorise->UserExists("carol"));
    answerer.AnswerBoxes(QMessageBox::Yes);
    dialog.deleteAccountBtn->click();
    QCOMPARE(answerer.SeenBoxes().last().title, QStringLiteral("Удаление"));
    QCOMPARE(answerer.SeenBoxes().last().text, QStringLiteral("Подтверждаете удаление?"));
    QVERIFY(!authorise->UserExists("carol"));
    QCOMPARE(RowOf(dialog, "carol"), -1);
    // The records are joined and searched for the bare name, so a leftover is found whatever its
    // password or role.
    QVERIFY(!UserFileFixture::Records(folder).join(";").contains("carol"));
}

void TestAccountDialogs::failedSaveIsReported()
{
    auto authorise = LoggedIn("failedSave", "admin");
    QVERIFY(authorise);
    const QString folder = QString::fromUtf8(qgetenv("QUAXEL_PROGRAM_DIR"));
    // The user file's place is taken by a folder: it cannot be replaced.
    QVERIFY(QFile::remove(UserFileFixture::FilePath(folder)));
    // A folder cannot be created while a file has its path, so the file is removed first. The
    // accounts are already in memory from Init(), and the manager still lists them.
    QVERIFY(QDir().mkpath(UserFileFixture::FilePath(folder)));
    AuthoriseManageDialog dialog(nullptr, authorise.get());
    ModalBoxAnswerer answerer;
    // The first answer confirms the deletion, the second closes the error box that follows.
    answerer.AnswerBoxes(QMessageBox::Yes, 2);
    dialog.accountsTable->selectRow(RowOf(dialog, "bob"));
    dialog.deleteAccountBtn->click();
    QCOMPARE(answerer.SeenBoxes().size(), 2);
    QCOMPARE(answerer.SeenBoxes().last().title, QStringLiteral("Ошибка записи"));
    QCOMPARE(answerer.SeenBoxes().last().text, QStringLiteral("Не удается записать файл учетных записей."));
}

// An account name is the operator's typing: markup in it is shown, never loaded.
void TestAccountDialogs::nameToolTipShownAsText()
{
    HostileText hostile;
    QVERIFY(hostile.IsValid());
    int round = 0;
    for (const QString& name : hostile.Texts(QStringLiteral("noc"))) {
        // The running number gives each name a fixture tag of its own: hostileName1, hostileName2
        // and so on.
        auto authorise = LoggedIn(QStringLiteral("hostileName%1").arg(++round), "admin");
        QVERIFY(authorise);
        QVERIFY(AddOperator(authorise.get(), name));
        AuthoriseManageDialog dialog(nullptr, authorise.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableWidget* table = dialog.accountsTable;
        // visualItemRect() gives viewport coordinates, so the event is sent to the viewport and
        // not to the table. The global position is where the tip is placed.
        const QPoint at = table->visualItemRect(table->item(RowOf(dialog, name), 0)).center();
        QHelpEvent event(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        // sendEvent() delivers the event before it returns, so the tip can be checked directly
        // afterwards.
        QApplication::sendEvent(table->viewport(), &event);
        QVERIFY2(!hostile.PipeOpened(), qPrintable(name));
        QVERIFY(QToolTip::isVisible());
        // The text is compared as it reads to the user: the markup has to appear as typed
        // characters.
        QCOMPARE(HostileText::Shown(QToolTip::text()), name);
        // Dismisses the tip before the next round brings its own name.
        QToolTip::hideText();
    }
}

QTEST_MAIN(TestAccountDialogs)
#include "tst_accountdialogs.moc"
