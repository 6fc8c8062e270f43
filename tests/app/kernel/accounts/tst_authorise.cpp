/*
 * Runs CAuthorise against user files prepared on disk and checks which accounts it loads, which
 * windows it opens and what it writes back. A case lays down a file through UserFileFixture,
 * queues reactions in ModalBoxAnswerer, and then makes the call that blocks in a modal window, so
 * the reactions have to be queued before that call. Results are read from the live object and from
 * the file, in several cases again after the object is destroyed, because destruction may write
 * too. State shared between starts lives in the user file and in QSettings.
 */
#include "AccountDialog.h"
#include "AuthoriseManageDialog.h"
#include "CAuthorise.h"
#include "LoginDialog.h"
#include "ModalBoxAnswerer.h"
#include "UserFileFixture.h"

#include <QAction>
#include <QSettings>
#include <QtTest>

namespace {

const QString Warning = QStringLiteral("Для полноценной работы следует создать пользователей.");
// A record reads name:password:role, so "root::5" is root with an empty password and role 5. The
// first entry is a marker rather than a usable account: while it is in the file, Init goes through
// the first-run dialogs, and afterwards UserExists denies it.
const QStringList Installed{"InitialAdmin/%=!::0", "guest::1", "root::5"};

// The click is queued so that it arrives from the event loop after the calling handler has
// returned. A direct click could close the dialog while the handler is still working with it.
void ClickLater(QPushButton* button)
{
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
}

// Answers the next login dialog with a name and a password.
void AnswerLogin(ModalBoxAnswerer* answerer, const QString& name, const QString& password)
{
    // Name and password are captured by value because the handler runs after AnswerLogin has
    // returned, when references to its parameters could dangle. A failing QVERIFY inside leaves
    // just the lambda: the failure is recorded, but OK is not clicked and the test function itself
    // carries on.
    answerer->HandleNextDialog([name, password](QWidget* widget) {
        auto* dialog = qobject_cast<LoginDialog*>(widget);
        QVERIFY(dialog);
        dialog->loginCombo->setCurrentIndex(dialog->loginCombo->findText(name));
        dialog->passwordEdit->setText(password);
        ClickLater(dialog->okButton);
    });
}

} // namespace

// QtTest calls the private slots in declaration order and runs init() before every test function
// and again before every data row. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestAuthorise : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void initBranches_data();
    void initBranches();
    void firstRun();
    void firstRunCancelled();
    void usersWarningOnce_data();
    void usersWarningOnce();
    void accountsSurviveRestart();
    void namesAndDuplicates();
    void login();
    void addRenameDelete();
    void editOwnAccount();
};

void TestAuthorise::init()
{
    // Each case starts as a fresh installation: no warning shown yet.
    QSettings().clear();
}

void TestAuthorise::initBranches_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("records");
    // A row describes the user file in one of two ways: records are encoded by the fixture, raw is
    // written byte for byte. A row with just ini text gets a default file of guest and root, see
    // initBranches.
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("warned");
    const QByteArray none;
    QTest::newRow("no file") << QStringList() << none << none << false << false;
    // Root with an empty password is accepted. The warning is expected because no account exists
    // besides the two built-in ones; the next row adds "op" and expects silence.
    QTest::newRow("only root and guest") << QStringList{"root::5", "guest::1"} << none << none << true << true;
    QTest::newRow("with an operator") << QStringList{"root:r:5", "guest::1", "op:o:2"} << none << none << true << false;
    QTest::newRow("no guest") << QStringList{"root::5", "op::2"} << none << none << false << false;
    QTest::newRow("no root") << QStringList{"guest::1", "op::2"} << none << none << false << false;
    // Role 5 is what the accepted rows give root; 6 makes Init fail although both required names
    // are present.
    QTest::newRow("root above root") << QStringList{"root::6", "guest::1"} << none << none << false << false;
    // The \x99 escape ends at the g because g is no hex digit. A following letter from a to f
    // would be taken into the escape. The size minus one in the row below leaves out the
    // terminating zero.
    static const char garbage[] = "\x13\x99garbage that is no user file\r\n\x01";
    QTest::newRow("corrupted") << QStringList() << QByteArray(garbage, sizeof garbage - 1) << none << false << false;
    QTest::newRow("truncated") << QStringList() << UserFileFixture::Encode({"guest::1", "root::5"}).left(9) << none
                               << false << false;
    // These three rows share the same default user file and differ just in installation.ini, so
    // the outcome depends on the passphrase alone: this value opens the file, another ten-digit
    // one does not, and an eight-digit one fails as well.
    QTest::newRow("passphrase set") << QStringList() << none << QByteArray("[UserFile]\nPassphrase=5820417396\n") << true
                                    << true;
    QTest::newRow("other passphrase") << QStringList() << none << QByteArray("[UserFile]\nPassphrase=1234567890\n")
                                      << false << false;
    QTest::newRow("malformed passphrase") << QStringList() << none
                                          << QByteArray("[UserFile]\nPassphrase=58204173\n") << false << false;
    // clang-format on
}

void TestAuthorise::initBranches()
{
    QFETCH(QStringList, records);
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, ini);
    QFETCH(bool, result);
    QFETCH(bool, warned);
    const QString tag = QTest::currentDataTag();
    QString folder = UserFileFixture::ProgramFolder(tag);
    if (!records.isEmpty())
        folder = UserFileFixture::Create(tag, records);
    // The "no file" row has neither records, raw bytes nor ini text, so it skips this block and
    // Init meets a folder without a user file being written here.
    if (!raw.isEmpty() || (records.isEmpty() && !ini.isEmpty())) {
        // The block scope matters: QFile's destructor flushes and closes the file, so the bytes
        // are on disk before Init reads them.
        QFile file(UserFileFixture::FilePath(folder));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(raw.isEmpty() ? UserFileFixture::Encode({"guest::1", "root::5"}) : raw);
    }
    if (!ini.isEmpty()) {
        QFile file(QDir(folder).filePath("installation.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    // Taken after the setup and before Init. Existence is kept apart from the content so that a
    // missing file that gets created empty would still be noticed.
    const bool existed = QFile::exists(UserFileFixture::FilePath(folder));
    const QByteArray before = UserFileFixture::Bytes(folder);

    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    // Allocated on the heap so that the test decides when the destructor runs; the file is
    // compared after that point.
    auto* authorise = new CAuthorise(nullptr);
    QCOMPARE(authorise->Init(), result);
    QCOMPARE(answerer.SeenBoxes().size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(answerer.SeenBoxes().first().title, QStringLiteral("Quaxel - Предупреждение"));
        QCOMPARE(answerer.SeenBoxes().first().text, Warning);
    }
    // Init loads accounts but logs nobody in, whether it succeeds or not: role 0 and an empty name
    // hold for every row.
    QCOMPARE(authorise->GetUserRole(), 0);
    QCOMPARE(authorise->GetUserName(), QString());
    // After a failed Init there is no valid account list to write, so Save has to refuse.
    if (!result)
        QVERIFY(!authorise->Save());
    delete authorise;
    // A file that could not be used is never overwritten, nor created.
    if (!result) {
        QCOMPARE(QFile::exists(UserFileFixture::FilePath(folder)), existed);
        QCOMPARE(UserFileFixture::Bytes(folder), before);
    }
}

void TestAuthorise::firstRun()
{
    const QString folder = UserFileFixture::Create("firstRun", Installed);
    QWidget owner;
    auto* registerAction = new QAction(&owner);
    registerAction->setObjectName("RegisterAction");
    QStringList steps;
    // The action and the dialog handlers append to one list, which turns the order of the first
    // run into a single comparison further down.
    connect(registerAction, &QAction::triggered, this, [&steps] { steps << "register"; });

    ModalBoxAnswerer answerer;
    QString rootDialogTitle;
    // The two dialog handlers are used in the order they are queued: first the root password, then
    // the account manager. Capturing locals by reference is fine here because both run during
    // Init, while this function is still on the stack.
    answerer.HandleNextDialog([&steps, &rootDialogTitle](QWidget* widget) {
        steps << "root password";
        auto* dialog = qobject_cast<AccountDialog*>(widget);
        QVERIFY(dialog);
        rootDialogTitle = dialog->windowTitle();
        // The password dialog has no parent even though CAuthorise was given an owner; the dialog
        // in editOwnAccount does have the owner as its parent.
        QCOMPARE(dialog->parentWidget(), nullptr);
        QCOMPARE(dialog->loginEdit->text(), QString("root"));
        QVERIFY(!dialog->loginEdit->isEnabled());
        QVERIFY(!dialog->roleCombo->isEnabled());
        dialog->passwordEdit->setText("s3cret");
        dialog->password2Edit->setText("s3cret");
        ClickLater(dialog->okButton);
    });
    answerer.AnswerBoxes(QMessageBox::Ok);
    answerer.HandleNextDialog([&steps, &answerer](QWidget* widget) {
        steps << "manager";
        auto* dialog = qobject_cast<AuthoriseManageDialog*>(widget);
        QVERIFY(dialog);
        // One box already seen at this moment proves that the warning comes before the manager
        // opens, which the steps list does not record.
        QCOMPARE(answerer.SeenBoxes().size(), 1);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Quaxel - Управление учетными записями"));
        // Three records were installed, so two rows also show that the marker is not listed as an
        // account.
        QCOMPARE(dialog->accountsTable->rowCount(), 2); // root sees "root" and "guest"
        QVERIFY(dialog->addAccountBtn->isEnabled());
        ClickLater(dialog->closeBtn);
    });

    auto* authorise = new CAuthorise(&owner);
    QVERIFY(authorise->Init());
    QCOMPARE(steps, (QStringList{"register", "root password", "manager"}));
    // Of the first run's windows only the account manager carries the program's name.
    QCOMPARE(rootDialogTitle, QStringLiteral("Параметры учетной записи"));
    QCOMPARE(answerer.SeenBoxes().first().text, Warning);
    QCOMPARE(authorise->GetUserRole(), 0);
    QCOMPARE(authorise->GetUserName(), QString());
    QVERIFY(!authorise->UserExists("InitialAdmin/%=!"));
    // Root's new password is on disk at once, and the marker is gone from it.
    QCOMPARE(UserFileFixture::Records(folder), (QStringList{"guest::1", "root:s3cret:5"}));
    delete authorise;
    // Destroying the object must not bring back the marker or the old empty password.
    QCOMPARE(UserFileFixture::Records(folder), (QStringList{"guest::1", "root:s3cret:5"}));
}

void TestAuthorise::firstRunCancelled()
{
    const QString folder = UserFileFixture::Create("firstRunCancelled", Installed);
    const QByteArray before = UserFileFixture::Bytes(folder);
    ModalBoxAnswerer answerer;
    bool asked = false;
    // The flag proves that the dialog really appeared. Without it, Init returning false for some
    // other reason would pass as a cancellation.
    answerer.HandleNextDialog([&asked](QWidget* widget) {
        asked = true;
        qobject_cast<QDialog*>(widget)->reject();
    });
    auto* authorise = new CAuthorise(nullptr);
    QVERIFY(!authorise->Init());
    QVERIFY(asked);
    QVERIFY(answerer.SeenBoxes().isEmpty());
    QCOMPARE(authorise->GetUserRole(), 0);
    QCOMPARE(authorise->FindUser("root")->GetPassword(), QString());
    delete authorise;
    // Cancelling leaves the file byte for byte as installed, even after destruction, so the
    // first-run marker is still in it.
    QCOMPARE(UserFileFixture::Bytes(folder), before);
}

void TestAuthorise::usersWarningOnce_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("only root and guest") << QStringList{"root::5", "guest::1"} << false;
    QTest::newRow("after the first run") << Installed << true;
}

void TestAuthorise::usersWarningOnce()
{
    // Later starts with still no user besides root and guest go without the warning.
    QFETCH(QStringList, records);
    QFETCH(bool, firstRun);
    UserFileFixture::Create(QTest::currentDataTag(), records);
    // All three starts use one user file and one set of settings, since init() clears the settings
    // before the row and not between the passes. The answerer is new in each pass, so its list of
    // boxes covers a single start.
    for (int start = 0; start < 3; ++start) {
        ModalBoxAnswerer answerer;
        answerer.AnswerBoxes(QMessageBox::Ok);
        // Just the first start of the marker row opens the two dialogs. It stores root's password
        // and drops the marker, so starts 1 and 2 must get by without any dialog handler.
        if (firstRun && start == 0) {
            answerer.HandleNextDialog([](QWidget* widget) {
                auto* dialog = qobject_cast<AccountDialog*>(widget);
                QVERIFY(dialog);
                dialog->passwordEdit->setText("s3cret");
                dialog->password2Edit->setText("s3cret");
                ClickLater(dialog->okButton);
            });
            answerer.HandleNextDialog([](QWidget* widget) {
                auto* dialog = qobject_cast<AuthoriseManageDialog*>(widget);
                QVERIFY(dialog);
                ClickLater(dialog->closeBtn);
            });
        }
        CAuthorise authorise(nullptr);
        QVERIFY(authorise.Init());
        QStringList texts;
        for (const ModalBoxAnswerer::Seen& box : answerer.SeenBoxes())
            texts << box.text;
        QCOMPARE(texts, start == 0 ? QStringList{Warning} : QStringList());
    }
}

void TestAuthorise::accountsSurviveRestart()
{
    const QString folder = UserFileFixture::Create("restart", {"guest::1", "root:r:5", "bob:b:2"});
    {
        CAuthorise authorise(nullptr);
        QVERIFY(authorise.Init());
        auto* carol = new AccountParams;
        carol->SetName("carol");
        carol->SetPassword("c c");
        carol->role = 3;
        // An accepted account is handed over and not deleted here, whereas addRenameDelete deletes
        // the one that was refused.
        QVERIFY(authorise.AddUser(carol));
        // Save is not called. Leaving the block destroys the object, and the checks below rely on
        // that to bring the new account and the changed password to disk.
        authorise.FindUser("bob")->SetPassword("new");
    }
    QFile file(UserFileFixture::FilePath(folder));
    // Masks out the read and write bits of the owner and of the current user, which Qt reports
    // separately, and expects nothing to remain. Mode 0600 leaves zero and passes; 0644 would
    // leave the read bits for group and others and fail.
    QCOMPARE(file.permissions()
                 & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::Permissions());
    CAuthorise again(nullptr);
    QVERIFY(again.Init());
    QStringList names;
    again.GetUserNames(&names);
    QCOMPARE(names, (QStringList{"bob", "carol", "guest", "root"}));
    QCOMPARE(again.FindUser("bob")->GetPassword(), QString("new"));
    QCOMPARE(again.FindUser("carol")->GetPassword(), QString("c c"));
    QCOMPARE(again.FindUser("carol")->role, 3);
}

void TestAuthorise::namesAndDuplicates()
{
    UserFileFixture::Create("names",
                            {"guest::1", "root::5", "admin:first:4", "Zed::4", "admin:second:2", "bad:x", "num:n:x"});
    CAuthorise authorise(nullptr);
    QVERIFY(authorise.Init());
    QStringList names;
    authorise.GetUserNames(&names);
    // Five names come from seven records. The second "admin" is dropped and the first keeps its
    // password, "bad:x" lacks a field and is skipped, and "num:n:x" stays with role 0 because its
    // role is not a number. Sorting is by character code, so "Zed" comes before "admin".
    QCOMPARE(names, (QStringList{"Zed", "admin", "guest", "num", "root"}));
    QCOMPARE(authorise.FindUser("admin")->GetPassword(), QString("first"));
    QCOMPARE(authorise.FindUser("num")->role, 0);
    // A null list must be tolerated.
    authorise.GetUserNames(nullptr);
    // Names are case-sensitive: "admin" exists, "Admin" does not.
    QVERIFY(!authorise.UserExists("Admin"));
}

void TestAuthorise::login()
{
    UserFileFixture::Create("login", {"guest::1", "root:r:5", "admin:a:4"});
    QWidget owner;
    CAuthorise authorise(&owner);
    QVERIFY(authorise.Init());
    ModalBoxAnswerer answerer;

    AnswerLogin(&answerer, "admin", "a");
    QVERIFY(authorise.Login());
    QCOMPARE(authorise.GetUserName(), QString("admin"));
    QCOMPARE(authorise.GetUserRole(), 4);
    QCOMPARE(authorise.GetUserRoleName(), QStringLiteral("Администратор"));

    // A cancelled login keeps the user who was logged in.
    answerer.HandleNextDialog([](QWidget* widget) { QTest::keyClick(widget, Qt::Key_Escape); });
    QVERIFY(!authorise.Login());
    QCOMPARE(authorise.GetUserName(), QString("admin"));

    // The guest button logs in without a name or password being entered, and this replaces admin
    // as the current user.
    answerer.HandleNextDialog(
        [](QWidget* widget) { ClickLater(qobject_cast<LoginDialog*>(widget)->guestLoginButton); });
    QVERIFY(authorise.Login());
    QCOMPARE(authorise.GetUserName(), QString("guest"));
    QCOMPARE(authorise.GetUserRoleName(), QStringLiteral("Гость"));
}

void TestAuthorise::addRenameDelete()
{
    UserFileFixture::Create("edit", {"guest::1", "root:r:5", "admin:a:4", "bob::2"});
    CAuthorise authorise(nullptr);
    QVERIFY(authorise.Init());
    QVERIFY(!authorise.AddUser(nullptr));
    auto* duplicate = new AccountParams;
    duplicate->SetName("bob");
    QVERIFY(!authorise.AddUser(duplicate));
    delete duplicate;

    // Renaming takes two steps: SetName changes the account object, then RenameUser moves its
    // entry from the old name to the new one. FindUser("robert") below checks both, the entry by
    // being found and the object by its GetName.
    authorise.FindUser("bob")->SetName("robert");
    authorise.RenameUser("bob", "robert");
    QVERIFY(!authorise.UserExists("bob"));
    QCOMPARE(authorise.FindUser("robert")->GetName(), QString("robert"));
    // Filing over another account would lose it: refused.
    authorise.RenameUser("robert", "admin");
    QCOMPARE(authorise.FindUser("admin")->GetPassword(), QString("a"));
    // Renaming an unknown user does nothing; in particular it must not leave an empty entry under
    // the new name.
    authorise.RenameUser("nobody", "x");
    QVERIFY(!authorise.UserExists("x"));

    authorise.DeleteUser("robert");
    // The second call finds no such user and must be harmless.
    authorise.DeleteUser("robert");
    QVERIFY(!authorise.UserExists("robert"));
    QVERIFY(authorise.Save());
}

void TestAuthorise::editOwnAccount()
{
    const QString folder = UserFileFixture::Create("own", {"guest::1", "root:r:5", "op:o:2"});
    QWidget owner;
    CAuthorise authorise(&owner);
    QVERIFY(authorise.Init());
    ModalBoxAnswerer answerer;
    AnswerLogin(&answerer, "op", "o");
    QVERIFY(authorise.Login());
    // Taken after the login, so the comparison below covers the edit alone.
    const QByteArray before = UserFileFixture::Bytes(folder);
    answerer.HandleNextDialog([&owner](QWidget* widget) {
        auto* dialog = qobject_cast<AccountDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &owner);
        // Users may change their own password but not their name or role, so both fields are
        // locked. The current password is filled in along with the new one, which is typed twice.
        QVERIFY(!dialog->loginEdit->isEnabled());
        QVERIFY(!dialog->roleCombo->isEnabled());
        dialog->currentPasswordEdit->setText("o");
        dialog->passwordEdit->setText("new");
        dialog->password2Edit->setText("new");
        ClickLater(dialog->okButton);
    });
    authorise.EditOwnAccount();
    QCOMPARE(authorise.FindUser("op")->GetPassword(), QString("new"));
    // Own changes reach the file with its next write.
    QCOMPARE(UserFileFixture::Bytes(folder), before);
    QVERIFY(authorise.Save());
    QVERIFY(UserFileFixture::Records(folder).contains("op:new:2"));
}

// The test class is declared in this .cpp file, so the moc output has to be included here, after
// the class definition, for its meta-object code to be compiled.
QTEST_MAIN(TestAuthorise)
#include "tst_authorise.moc"
