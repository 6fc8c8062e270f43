// The registration form: the checks of its answers, in order, and the mail link it hands
// to the desktop's mail program (caught here, so no program starts).
#include "ModalBoxAnswerer.h"
#include "QuaxelBuildConfig.h"
#include "RegisterDlg.h"
#include "UrlCatcher.h"

#include <QTest>
#include <QUrlQuery>

namespace {

// Drives a real RegisterDlg through its own widgets and watches it from two sides:
// ModalBoxAnswerer records the warnings it raises, and UrlCatcher holds the mailto links it gives
// out. A link leaves during the click itself, so a test that looks at links makes its catcher
// before pressing a button. The tables pin which answers are refused and what the link carries;
// the other tests pin the link's exact encoding and that closing sends nothing. Subject is the
// decoded form of the subject that mailLinkIsExact() spells out in percent escapes.
const QString Subject = QStringLiteral("Регистрация пользователя программы Zelvane Quaxel");

class tst_registerdlg : public QObject
{
    Q_OBJECT

private:
    // The tests fill this by position, as in {organization, QString(), QString(), QString(),
    // contact, email}. All members are strings, so a changed order would still compile and put
    // answers in the wrong fields.
    struct Answers
    {
        QString organization;
        QString address;
        QString telephone;
        QString profile;
        QString contact;
        QString email;
    };

    // Fills the form, presses "Зарегистрироваться" and answers any warning with OK.
    void Register(RegisterDlg* dialog, const Answers& answers)
    {
        dialog->organizationEdit->setText(answers.organization);
        dialog->addressEdit->setText(answers.address);
        dialog->telephoneEdit->setText(answers.telephone);
        dialog->organizationProfileEdit->setText(answers.profile);
        dialog->contactPersonEdit->setText(answers.contact);
        dialog->emailEdit->setText(answers.email);
        // The answerer outlives a single data row, so boxes recorded for the row before are
        // dropped here; otherwise an accepted row that follows a refused one would still see a
        // warning.
        m_answerer.Clear();
        // Armed before the click, because a warning comes up inside click() and has to be answered
        // there.
        m_answerer.AnswerBoxes(QMessageBox::Ok);
        dialog->registerBtn->click();
    }

    ModalBoxAnswerer m_answerer;

private slots:
    // Looks at the form as constructed, without showing it, so the size is the dialog's own and no
    // window manager has had a say in it.
    void form()
    {
        RegisterDlg dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("RegisterDlg"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quaxel - Регистрация"));
        QVERIFY(!dialog.windowIcon().isNull());
        // Qt can give dialogs a "?" title bar button by default; the form must not have one.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.size(), QSize(557, 342));
    }

    // Only the three checked answers vary. checks() leaves address, telephone and profile empty in
    // every row, so the accepted rows also prove that those three are optional.
    void checks_data()
    {
        // clang-format off
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");  // "" when the form is accepted
        QTest::addColumn<QString>("focus");

        const QString noOrganization = QStringLiteral("Следует ввести наименование организации.");
        const QString noContact = QStringLiteral("Следует ввести имя контактного лица.");
        const QString noEmail = QStringLiteral("Следует ввести адрес электронной почты для связи с Вами.");
        const QString badEmail = QStringLiteral("Ошибка в адресе электронной почты.");
        const QString organizationEdit = QStringLiteral("organizationEdit");
        const QString contactEdit = QStringLiteral("contactPersonEdit");
        const QString emailEdit = QStringLiteral("emailEdit");

        // All three required answers are missing, so the message tells which check runs first. The
        // next row leaves out contact and e-mail together and so puts the contact check before the
        // e-mail check.
        QTest::newRow("all empty: organisation first") << "" << "" << "" << noOrganization << organizationEdit;
        QTest::newRow("no contact") << "Org" << "" << "" << noContact << contactEdit;
        QTest::newRow("no e-mail") << "Org" << "Ivan" << "" << noEmail << emailEdit;
        // Emptiness is judged on the text as typed: two spaces count as an organization and one
        // space as a contact.
        QTest::newRow("spaces pass the emptiness checks") << "  " << " " << "a@b.c" << "" << "";
        // Three spaces are not empty either, so the refusal is for a bad address and not for a
        // missing one.
        QTest::newRow("e-mail of spaces") << "Org" << "Ivan" << "   " << badEmail << emailEdit;
        QTest::newRow("plain address") << "Org" << "Ivan" << "ivan@example.com" << "" << "";
        QTest::newRow("dots, dashes, underscores") << "Org" << "Ivan" << "i.v-a_n@mail.example-1.org" << ""
                                                   << "";
        // A dot is required after the at sign, but nothing has to follow it. Without that dot the
        // address is refused, as the row "no dot after the at sign" shows.
        QTest::newRow("ends in a dot after the domain") << "Org" << "Ivan" << "ivan@example." << "" << "";
        QTest::newRow("trimmed") << "Org" << "Ivan" << "  ivan@example.com\t" << "" << "";
        QTest::newRow("no dot after the at sign") << "Org" << "Ivan" << "ivan@example" << badEmail << emailEdit;
        QTest::newRow("no at sign") << "Org" << "Ivan" << "ivan.example.com" << badEmail << emailEdit;
        QTest::newRow("two at signs") << "Org" << "Ivan" << "ivan@@example.com" << badEmail << emailEdit;
        QTest::newRow("two dots in a row") << "Org" << "Ivan" << "iv..an@example.com" << badEmail << emailEdit;
        QTest::newRow("leading dot") << "Org" << "Ivan" << ".ivan@example.com" << badEmail << emailEdit;
        QTest::newRow("space inside") << "Org" << "Ivan" << "iv an@example.com" << badEmail << emailEdit;
        QTest::newRow("letters outside ASCII") << "Org" << "Ivan" << "иван@example.com" << badEmail << emailEdit;
        QTest::newRow("upper case") << "Org" << "Ivan" << "IVAN@EXAMPLE.COM" << "" << "";
        // 64 letters, the at sign, 64 letters and "!" make 130 characters that look right until
        // the last one. A pattern with nested repeats could try a huge number of splits before
        // giving up on such a text.
        QTest::newRow("long near miss") << "Org" << "Ivan"
                                        << QString(64, QLatin1Char('a')) + QLatin1Char('@') + QString(64, QLatin1Char('b'))
                                               + QLatin1Char('!')
                                        << badEmail << emailEdit;
        // clang-format on
    }

    void checks()
    {
        QFETCH(QString, organization);
        QFETCH(QString, contact);
        QFETCH(QString, email);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        UrlCatcher mail(QStringLiteral("mailto"));
        RegisterDlg dialog;
        // Shown, so that isVisible() below can tell a form that closed from one that stayed open.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Register(&dialog, {organization, QString(), QString(), QString(), contact, email});

        if (message.isEmpty()) {
            QVERIFY(m_answerer.SeenBoxes().isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(mail.Urls().size(), 1);
            const QUrlQuery query(mail.Urls().first());
            // The e-mail is the last line of the body and appears trimmed: the row typed with two
            // leading spaces and a tab must end in the bare address, a full stop and a newline.
            QVERIFY(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                        .endsWith(QStringLiteral("Электронная почта: ") + email.trimmed() + QStringLiteral(".\n")));
            return;
        }
        // Exactly one box: the checks stop at the first failure, or the all-empty row would raise
        // several.
        QCOMPARE(m_answerer.SeenBoxes().size(), 1);
        QCOMPARE(m_answerer.SeenBoxes().first().title, QStringLiteral("Ошибка ввода"));
        QCOMPARE(m_answerer.SeenBoxes().first().text, message);
        QVERIFY(dialog.isVisible());
        // Keeps the next line from going through a null pointer when nothing has the focus.
        QVERIFY(dialog.focusWidget());
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        QVERIFY(mail.Urls().isEmpty());
    }

    // Pins the link byte for byte. The answers hold characters with a meaning in a URL, so "A&B
    // #1" must become A%26B%20%231 and "100% ?x=1" must become 100%25%20%3Fx%3D1. Spaces are %20
    // and not "+", line ends are a lone %0A, and an unanswered field keeps its label followed by "
    // .".
    void mailLinkIsExact()
    {
        UrlCatcher mail(QStringLiteral("mailto"));
        RegisterDlg dialog;
        Register(&dialog, {QStringLiteral("A&B #1"), QString(), QStringLiteral("100% ?x=1"), QString(),
                           QStringLiteral("C D"), QStringLiteral(" e-f@x.org ")});
        QCOMPARE(mail.Urls().size(), 1);
        QCOMPARE(
            mail.Urls().first().toString(QUrl::FullyEncoded),
            QStringLiteral("mailto:" QUAXEL_REGISTRATION_ADDRESS
                           "?subject=%D0%A0%D0%B5%D0%B3%D0%B8%D1%81%D1%82%D1%80%D0%B0%D1%86%D0%B8%D1%8F%20"
                           "%D0%BF%D0%BE%D0%BB%D1%8C%D0%B7%D0%BE%D0%B2%D0%B0%D1%82%D0%B5%D0%BB%D1%8F%20"
                           "%D0%BF%D1%80%D0%BE%D0%B3%D1%80%D0%B0%D0%BC%D0%BC%D1%8B%20Zelvane%20Quaxel"
                           "&body=%D0%9D%D0%B0%D0%B8%D0%BC%D0%B5%D0%BD%D0%BE%D0%B2%D0%B0%D0%BD%D0%B8%D0%B5%20"
                           "%D0%BE%D1%80%D0%B3%D0%B0%D0%BD%D0%B8%D0%B7%D0%B0%D1%86%D0%B8%D0%B8%3A%20A%26B%20%231.%0A"
                           "%D0%90%D0%B4%D1%80%D0%B5%D1%81%3A%20.%0A"
                           "%D0%A2%D0%B5%D0%BB%D0%B5%D1%84%D0%BE%D0%BD%3A%20100%25%20%3Fx%3D1.%0A"
                           "%D0%9F%D1%80%D0%BE%D1%84%D0%B8%D0%BB%D1%8C%20%D0%BE%D1%80%D0%B3%D0%B0%D0%BD%D0%B8"
                           "%D0%B7%D0%B0%D1%86%D0%B8%D0%B8%3A%20.%0A"
                           "%D0%9A%D0%BE%D0%BD%D1%82%D0%B0%D0%BA%D1%82%D0%BD%D0%BE%D0%B5%20%D0%BB%D0%B8%D1%86"
                           "%D0%BE%3A%20C%20D.%0A"
                           "%D0%AD%D0%BB%D0%B5%D0%BA%D1%82%D1%80%D0%BE%D0%BD%D0%BD%D0%B0%D1%8F%20%D0%BF%D0%BE"
                           "%D1%87%D1%82%D0%B0%3A%20e-f%40x.org.%0A"));
    }

    // Whatever is typed, the link keeps one subject and one body, and the body is all of it.
    void valuesCannotAddHeaders_data()
    {
        // clang-format off
        QTest::addColumn<QString>("typed");
        QTest::newRow("ampersand header") << QStringLiteral("Org&cc=spy@example.net");
        QTest::newRow("fragment") << QStringLiteral("Org #5 & Co");
        QTest::newRow("question mark") << QStringLiteral("Org?subject=Other");
        // Typed escapes are plain text: "%26" must come back as those three characters and not as
        // "&", which works only if the percent sign is itself encoded.
        QTest::newRow("percent escapes") << QStringLiteral("Org %26bcc=x%40y %0D%0A");
        QTest::newRow("plus and equals") << QStringLiteral("a+b=c");
        // clang-format on
    }

    void valuesCannotAddHeaders()
    {
        QFETCH(QString, typed);
        UrlCatcher mail(QStringLiteral("mailto"));
        RegisterDlg dialog;
        // The same text goes into all five free fields, so each is tested at once; the e-mail
        // stays valid because the form would otherwise be refused and no link sent.
        Register(&dialog, {typed, typed, typed, typed, typed, QStringLiteral("ivan@example.com")});
        QCOMPARE(mail.Urls().size(), 1);
        const QUrl url = mail.Urls().first();
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral(QUAXEL_REGISTRATION_ADDRESS));
        // An unescaped "#" would end the query and move the rest of the body into the fragment.
        QVERIFY(!url.hasFragment());
        const QUrlQuery query(url);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        // An unescaped "&" in an answer would start a third item here, and the body would stop
        // short of it.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).first, QStringLiteral("subject"));
        QCOMPARE(items.at(0).second, Subject);
        QCOMPARE(items.at(1).first, QStringLiteral("body"));
        QCOMPARE(items.at(1).second, QStringLiteral("Наименование организации: ") + typed + QStringLiteral(".\nАдрес: ")
                                         + typed + QStringLiteral(".\nТелефон: ") + typed
                                         + QStringLiteral(".\nПрофиль организации: ") + typed
                                         + QStringLiteral(".\nКонтактное лицо: ") + typed
                                         + QStringLiteral(".\nЭлектронная почта: ivan@example.com.\n"));
    }

    void closeSendsNothing()
    {
        UrlCatcher mail(QStringLiteral("mailto"));
        RegisterDlg dialog;
        dialog.show();
        dialog.closeBtn->click();
        // A new QDialog already has the result Rejected, so it is the visibility check on the next
        // line that proves the button closed the form.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QVERIFY(mail.Urls().isEmpty());
    }
};

} // namespace

QTEST_MAIN(tst_registerdlg)
#include "tst_registerdlg.moc"
