/*
 * Checks the SNMP settings dialog: what it shows, which input it refuses and in what order it
 * stores the values. The dialog gets its settings through the kernel, so each test puts either a
 * recording stub or a real CSettings into a FakeKernel before building the dialog. With the stub,
 * the recorded calls show whether the setters ran, in which order and with what numbers. The last
 * test uses the real CSettings to follow the trap port on to the SNMP service.
 */
#include "CSNMPSettingsDlg.h"
#include "CSettings.h"
#include "FakeKernel.h"
#include "FakeSnmp.h"
#include "ISettings.h"
#include "ModalBoxAnswerer.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// Settings that record the setters' calls in order.
class RecordingSettings final : public ISettings
{
public:
    // Holds one text per call, such as "SetTrapPort(162)", so a single list comparison checks
    // names, values and order together. Only the port, retry and timeout setters add to it.
    QStringList calls;
    // These three defaults lie inside the dialog's limits, so a test that edits nothing can still
    // be accepted on OK.
    int trapPort = 162;
    int retryCount = 1;
    int timeout = 5000;

    QString GetEventLogFileName() override { return {}; }
    bool GetEventLogAutoSave() override { return true; }
    QString GetLastConfigFileName() override { return {}; }
    void SetLastConfigFileName(QString) override {}
    bool GetLastConfigAutoLoad() override { return true; }
    bool GetLastConfigAutoSave() override { return true; }
    QString GetMIBSearchPath() override { return {}; }
    QStringList GetPreloadedMIBFiles() override { return {}; }
    int GetTrapPort() override { return trapPort; }
    // The assignment is evaluated as the argument, so the field is updated first and the stored
    // value is what gets recorded. The two setters below work the same way.
    void SetTrapPort(int port) override { Record("SetTrapPort", trapPort = port); }
    int GetRequestRetryCount() override { return retryCount; }
    void SetRequestRetryCount(int count) override { Record("SetRequestRetryCount", retryCount = count); }
    int GetRequestTimeout() override { return timeout; }
    void SetRequestTimeout(int milliseconds) override { Record("SetRequestTimeout", timeout = milliseconds); }
    void EditSettings() override {}
    bool IsCommandLineAccepted(QString) override { return false; }
    void AcceptCommandLine(QString) override {}

private:
    void Record(const char* setter, int value) { calls.append(QStringLiteral("%1(%2)").arg(setter).arg(value)); }
};

// Holds plain pointers to widgets that the dialog owns. A Form may be a temporary, but the
// pointers are good only while the dialog exists.
struct Form
{
    explicit Form(QWidget* dialog)
        : trapPort(dialog->findChild<QLineEdit*>("snmpTrapLineEdit"))
        , retryCount(dialog->findChild<QLineEdit*>("retryLineEdit"))
        , timeout(dialog->findChild<QLineEdit*>("timeoutLineEdit"))
        , ok(dialog->findChild<QPushButton*>("m_Button_OK"))
        , cancel(dialog->findChild<QPushButton*>("pushButton"))
    {
    }

    QLineEdit* trapPort;
    QLineEdit* retryCount;
    QLineEdit* timeout;
    QPushButton* ok;
    QPushButton* cancel;
};

} // namespace

class TestSNMPSettingsDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formShowsSettings();
    void inputChecked_data();
    void inputChecked();
    void unchangedValuesStillStored();
    void cancelStoresNothing();
    void trapPortReachesSnmpService();
};

void TestSNMPSettingsDlg::initTestCase()
{
    // The real store below writes when destroyed: only into this run's private config folder.
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    // Set before a CSettings is created, since a default-constructed QSettings derives its
    // location from these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
}

void TestSNMPSettingsDlg::formShowsSettings()
{
    RecordingSettings settings;
    // All three values differ from the stub's defaults of 162, 1 and 5000, so the fields can only
    // match if they were filled from this object.
    settings.trapPort = 1162;
    settings.retryCount = 3;
    settings.timeout = 750;
    FakeKernel kernel;
    kernel.settings = &settings;
    CSNMPSettingsDlg dialog(&kernel, nullptr);
    const Form form(&dialog);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройки SNMP"));
    QCOMPARE(form.trapPort->text(), QStringLiteral("1162"));
    QCOMPARE(form.retryCount->text(), QStringLiteral("3"));
    QCOMPARE(form.timeout->text(), QStringLiteral("750"));

    // The length limit alone doesn't keep a value in range: five characters still allow 70000 as a
    // port, and one character still allows 9 retries.
    const struct
    {
        QLineEdit* edit;
        int maxLength;
        int bottom;
        int top;
    } limits[] = {{form.trapPort, 5, 1, 65535}, {form.retryCount, 1, 0, 5}, {form.timeout, 5, 100, 20000}};
    for (const auto& limit : limits) {
        QCOMPARE(limit.edit->maxLength(), limit.maxLength);
        const auto* validator = qobject_cast<const QIntValidator*>(limit.edit->validator());
        QVERIFY(validator);
        // With the dialog as parent, the validator is deleted along with it.
        QCOMPARE(validator->parent(), &dialog);
        QCOMPARE(validator->bottom(), limit.bottom);
        QCOMPARE(validator->top(), limit.top);
    }
}

void TestSNMPSettingsDlg::inputChecked_data()
{
    // clang-format off
    QTest::addColumn<QString>("trapPort");
    QTest::addColumn<QString>("retryCount");
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("focused");

    const QString port = QStringLiteral("Порт SNMP-ловушек должен лежать в диапазоне от 1 до 65535");
    const QString retries = QStringLiteral("Число повторов должно лежать в диапазоне от 0 до 5");
    const QString timeout = QStringLiteral("Таймаут должен лежать в диапазоне от 100 до 20000 мс");

    QTest::newRow("port empty") << "" << "1" << "5000" << port << "snmpTrapLineEdit";
    QTest::newRow("port 0") << "0" << "1" << "5000" << port << "snmpTrapLineEdit";
    // setText() doesn't apply the field's validator, though it does cut text to the maximum
    // length. Out-of-range numbers and letters thus reach the check made on OK, which is what
    // these rows exercise.
    QTest::newRow("port 70000") << "70000" << "1" << "5000" << port << "snmpTrapLineEdit";
    QTest::newRow("port not a number") << "abc" << "1" << "5000" << port << "snmpTrapLineEdit";
    QTest::newRow("retries 6") << "162" << "6" << "5000" << retries << "retryLineEdit";
    // The field holds one character, so a negative count can't get further than the minus sign.
    // toInt() turns a lone "-" into 0, which is in range, and the row expects
    // SetRequestRetryCount(0).
    QTest::newRow("retries negative") << "162" << "-" << "5000" << QString() << "";
    // 99 and 20001 lie just outside the range of 100 to 20000, while the lowest and highest rows
    // below use the limits themselves and are accepted.
    QTest::newRow("timeout 99") << "162" << "5" << "99" << timeout << "timeoutLineEdit";
    QTest::newRow("timeout 20001") << "162" << "5" << "20001" << timeout << "timeoutLineEdit";
    QTest::newRow("timeout empty") << "162" << "5" << "" << timeout << "timeoutLineEdit";
    // All three fields are wrong here, yet only the port is reported. Together with the next row
    // this fixes the order of the checks: port, retries, timeout.
    QTest::newRow("port before retries") << "0" << "9" << "1" << port << "snmpTrapLineEdit";
    QTest::newRow("retries before timeout") << "162" << "9" << "1" << retries << "retryLineEdit";
    QTest::newRow("lowest values") << "1" << "0" << "100" << QString() << "";
    QTest::newRow("highest values") << "65535" << "5" << "20000" << QString() << "";
    QTest::newRow("retries empty count as 0") << "162" << "" << "5000" << QString() << "";
    // clang-format on
}

void TestSNMPSettingsDlg::inputChecked()
{
    QFETCH(QString, trapPort);
    QFETCH(QString, retryCount);
    QFETCH(QString, timeout);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    RecordingSettings settings;
    FakeKernel kernel;
    kernel.settings = &settings;
    CSNMPSettingsDlg dialog(&kernel, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const Form form(&dialog);
    form.trapPort->setText(trapPort);
    form.retryCount->setText(retryCount);
    form.timeout->setText(timeout);
    // Focus is put on OK so that a refused row can show the dialog moving it to the faulty field.
    form.ok->setFocus();

    ModalBoxAnswerer answerer;
    // Arranged for accepted rows too: an unexpected box is then answered and counted instead of
    // blocking click().
    answerer.AnswerBoxes(QMessageBox::Ok);
    form.ok->click();

    if (message.isEmpty()) {
        QVERIFY(answerer.SeenBoxes().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The expected numbers come from toInt() on the typed text, so "65535" has to arrive as
        // SetTrapPort(65535). The calls must come in the order port, retries, timeout.
        QCOMPARE(settings.calls, QStringList({QStringLiteral("SetTrapPort(%1)").arg(trapPort.toInt()),
                                              QStringLiteral("SetRequestRetryCount(%1)").arg(retryCount.toInt()),
                                              QStringLiteral("SetRequestTimeout(%1)").arg(timeout.toInt())}));
        // Accepted rows end here, so the focused column is used only for refused ones.
        return;
    }
    // Exactly one box is expected even when several fields are wrong, so checking has to stop at
    // the first error.
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().at(0).title, QStringLiteral("Ошибка ввода"));
    QCOMPARE(answerer.SeenBoxes().at(0).text, message);
    // Guards the next line, since focusWidget() returns null when no child has had the focus.
    QVERIFY(dialog.focusWidget());
    QCOMPARE(dialog.focusWidget()->objectName(), focused);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Nothing at all may be stored on refusal. With 162, 5 and 99 the port and retries are valid,
    // but their setters must not have run either, so the checks have to finish before the first
    // write.
    QVERIFY(settings.calls.isEmpty());
}

void TestSNMPSettingsDlg::unchangedValuesStillStored()
{
    RecordingSettings settings;
    FakeKernel kernel;
    kernel.settings = &settings;
    CSNMPSettingsDlg dialog(&kernel, nullptr);
    // The temporary Form is gone after this line, but the button belongs to the dialog, so the
    // click is valid.
    Form(&dialog).ok->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Each setter is called even though its value equals the current one; the dialog isn't
    // expected to skip unchanged fields.
    QCOMPARE(settings.calls, QStringList({"SetTrapPort(162)", "SetRequestRetryCount(1)", "SetRequestTimeout(5000)"}));
}

void TestSNMPSettingsDlg::cancelStoresNothing()
{
    RecordingSettings settings;
    FakeKernel kernel;
    kernel.settings = &settings;
    CSNMPSettingsDlg dialog(&kernel, nullptr);
    const Form form(&dialog);
    // 1162 is a valid port that differs from 162, so only Cancel, and not the range check, can be
    // the reason why nothing is stored.
    form.trapPort->setText(QStringLiteral("1162"));
    form.cancel->click();

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(settings.calls.isEmpty());
}

// With the real store, OK re-opens the trap listener on the typed port.
void TestSNMPSettingsDlg::trapPortReachesSnmpService()
{
    // Locals are destroyed in reverse order, so the dialog goes first, then settings, and both
    // kernel and snmp outlive the store that was given a pointer to the kernel.
    FakeSnmp snmp;
    FakeKernel kernel;
    CSettings settings;
    kernel.snmp = &snmp;
    kernel.settings = &settings;
    // Connects the store to the kernel, and through it to the fake service, before the dialog can
    // change the port.
    settings.SetKernel(&kernel);

    CSNMPSettingsDlg dialog(&kernel, nullptr);
    const Form form(&dialog);
    form.trapPort->setText(QStringLiteral("1162"));
    form.retryCount->setText(QStringLiteral("4"));
    form.timeout->setText(QStringLiteral("900"));
    form.ok->click();

    // The store isn't cleared beforehand, so the test makes no assumption about its starting
    // values and checks only the ones typed here.
    QCOMPARE(settings.GetTrapPort(), 1162);
    QCOMPARE(settings.GetRequestRetryCount(), 4);
    QCOMPARE(settings.GetRequestTimeout(), 900);
    const QList<FakeSnmp::Call> calls = snmp.CallsOf(QStringLiteral("SetTrapListenPort"));
    // One call is expected for the one OK: storing the retry count and the timeout must not set
    // the listening port again.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).arguments, QVariantList{1162});
}

QTEST_MAIN(TestSNMPSettingsDlg)
#include "tst_snmpsettingsdlg.moc"
