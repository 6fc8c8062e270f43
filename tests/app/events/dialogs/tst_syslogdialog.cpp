/*
 * Seeds a CSettings object with syslog parameters, opens the settings dialog on it and checks both
 * directions: what the widgets show after construction, and what the store holds after OK, Cancel
 * or refused input. The order is the same in each test that uses the dialog: store first, dialog
 * second, because the widgets show the values that were stored when it was built. Refused input
 * opens a modal message box, so the answer to it is arranged before the dialog is accepted.
 */
#include "CSettings.h"
#include "CSyslogSettingsDlg.h"
#include "ModalBoxAnswerer.h"

#include <QtTest>

// Qt Test runs initTestCase() once before the other slots, so the organization and application
// names are set before the first CSettings is built. showsStoredValues() and accept() run once per
// row of their _data slots.
class TestSyslogDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showsStoredValues_data();
    void showsStoredValues();
    void accept_data();
    void accept();
    void cancelStoresNothing();
    void defaultPortAndRange();
};

void TestSyslogDialog::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
}

void TestSyslogDialog::showsStoredValues_data()
{
    QTest::addColumn<bool>("use");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::newRow("on") << true << QStringLiteral("10.0.0.7") << 1514;
    QTest::newRow("off") << false << QStringLiteral("log.example.org") << 514;
}

void TestSyslogDialog::showsStoredValues()
{
    QFETCH(bool, use);
    QFETCH(QString, address);
    QFETCH(int, port);
    CSettings settings;
    // The stored port is quint16 while the column and the spin box use int; without the cast the
    // braces would reject the narrowing.
    settings.SetSyslogParams({use, address, quint16(port)});
    CSyslogSettingsDlg dialog(&settings);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройки syslog"));
    QCOMPARE(dialog.m_Group_Use->isChecked(), use);
    // In the "off" row the stored address is still shown, but its field is disabled.
    QCOMPARE(dialog.m_Edit_Address->isEnabled(), use);
    QCOMPARE(dialog.m_Edit_Address->text(), address);
    QCOMPARE(dialog.m_Edit_Port->value(), port);
}

void TestSyslogDialog::accept_data()
{
    QTest::addColumn<bool>("use");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");
    // With syslog on, the trimmed text must be a numeric address. In refused rows the "stored"
    // column is not compared, so it stays empty.
    QTest::newRow("on, blanks only") << true << QStringLiteral("   \t ") << false << QString();
    QTest::newRow("on, empty") << true << QString() << false << QString();
    QTest::newRow("on, padded") << true << QStringLiteral("  10.1.2.3  ") << true << QStringLiteral("10.1.2.3");
    QTest::newRow("on, IPv6") << true << QStringLiteral("fd00::7") << true << QStringLiteral("fd00::7");
    QTest::newRow("on, host name") << true << QStringLiteral("log.example.org") << false << QString();
    QTest::newRow("on, inner blanks") << true << QStringLiteral(" 10.1.2.3   x ") << false << QString();
    QTest::newRow("on, too large a byte") << true << QStringLiteral("10.1.2.300") << false << QString();
    // With syslog off, host names and empty text pass too. Blanks are trimmed at the ends and each
    // inner run becomes one blank: " log   host \t x " is stored as "log host x".
    QTest::newRow("off, host name kept") << false << QStringLiteral(" log   host \t x ") << true
                                         << QStringLiteral("log host x");
    QTest::newRow("off, empty") << false << QString() << true << QString();
    QTest::newRow("off, blanks only") << false << QStringLiteral("    ") << true << QString();
    QTest::newRow("off, padded") << false << QStringLiteral(" a  b ") << true << QStringLiteral("a b");
}

void TestSyslogDialog::accept()
{
    QFETCH(bool, use);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    CSettings settings;
    // Each field differs from what is entered below: the switch is inverted, the address is in no
    // row, and the port is 600 against 5140. A refusal that stored something, or an acceptance
    // that did not, would therefore show.
    const SyslogParams before{!use, QStringLiteral("before.example.org"), 600};
    settings.SetSyslogParams(before);
    CSyslogSettingsDlg dialog(&settings);
    dialog.m_Group_Use->setChecked(use);
    dialog.m_Edit_Address->setText(typed);
    dialog.m_Edit_Port->setValue(5140);

    ModalBoxAnswerer answerer;
    // Arranged before accept(), which blocks in a modal box when it refuses the input. In accepted
    // rows the answer is left over.
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog.accept();

    const SyslogParams after = settings.GetSyslogParams();
    if (accepted) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(answerer.SeenBoxes().isEmpty());
        QCOMPARE(after.use, use);
        QCOMPARE(after.serverAddress, stored);
        QCOMPARE(after.port, quint16(5140));
    } else {
        // Rejected is also the result of a dialog that has not finished, so this shows that
        // accept() did not go through.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(answerer.SeenBoxes().size(), 1);
        QCOMPARE(answerer.SeenBoxes().first().title, QStringLiteral("Ошибка ввода"));
        const QString expected = typed.trimmed().isEmpty()
                                     ? QStringLiteral("Следует ввести адрес сервера.")
                                     : QStringLiteral("Адрес сервера следует ввести числом (IPv4 или IPv6), например "
                                                      "192.168.0.10: имена узлов не поддерживаются.");
        QCOMPARE(answerer.SeenBoxes().first().text, expected);
        // The fields stay as typed, and the store keeps its values.
        QCOMPARE(dialog.m_Edit_Address->text(), typed);
        QCOMPARE(after.use, before.use);
        QCOMPARE(after.serverAddress, before.serverAddress);
        QCOMPARE(after.port, before.port);
    }
}

void TestSyslogDialog::cancelStoresNothing()
{
    CSettings settings;
    settings.SetSyslogParams({true, QStringLiteral("10.0.0.1"), 514});
    CSyslogSettingsDlg dialog(&settings);
    // All three fields are changed, so a partial store on cancel would be noticed as well.
    dialog.m_Group_Use->setChecked(false);
    dialog.m_Edit_Address->setText(QStringLiteral("10.9.9.9"));
    dialog.m_Edit_Port->setValue(999);
    dialog.pushButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    const SyslogParams after = settings.GetSyslogParams();
    QCOMPARE(after.use, true);
    QCOMPARE(after.serverAddress, QStringLiteral("10.0.0.1"));
    QCOMPARE(after.port, quint16(514));
}

void TestSyslogDialog::defaultPortAndRange()
{
    CSettings settings;
    // 20000 is neither the default port nor a limit of the range, so the jump to 514 can only come
    // from the button.
    settings.SetSyslogParams({true, QStringLiteral("10.0.0.1"), 20000});
    CSyslogSettingsDlg dialog(&settings);
    QCOMPARE(dialog.m_Edit_Port->value(), 20000);
    QTest::mouseClick(dialog.m_Button_DefaultPort, Qt::LeftButton);
    QCOMPARE(dialog.m_Edit_Port->value(), 514);
    // Values outside 1 to 65535 are moved to the nearer limit: 0 becomes 1 and 70000 becomes
    // 65535, the largest port a quint16 can hold.
    dialog.m_Edit_Port->setValue(0);
    QCOMPARE(dialog.m_Edit_Port->value(), 1);
    dialog.m_Edit_Port->setValue(70000);
    QCOMPARE(dialog.m_Edit_Port->value(), 65535);
    // The OK button stores the shown port.
    dialog.pushButton_2->click();
    QCOMPARE(settings.GetSyslogParams().port, quint16(65535));
}

QTEST_MAIN(TestSyslogDialog)
#include "tst_syslogdialog.moc"
