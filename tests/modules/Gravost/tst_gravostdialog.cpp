#include "CGravostDialog.h"
#include "DeviceModelsData.h"
#include "GravostFixture.h"
#include "ModalBoxAnswerer.h"

#include <QtTest>

namespace {

// Every field but those the dialog sets holds the container's default.
void VerifyDefaultsKept(const ItemParams& p)
{
    const ItemParams d = RecordingItems::DeviceDefaults();
    QCOMPARE(p.type, d.type);
    QCOMPARE(p.isContainer, d.isContainer);
    QCOMPARE(p.reservedValue, d.reservedValue);
    QCOMPARE(p.uid, d.uid);
    QCOMPARE(p.mapFile, d.mapFile);
    QCOMPARE(p.mac, d.mac);
    QCOMPARE(p.telnetPort, d.telnetPort);
    QCOMPARE(p.sshPort, d.sshPort);
    QCOMPARE(p.snmpPort, d.snmpPort);
    QCOMPARE(p.catchTraps, d.catchTraps);
    QCOMPARE(p.readCommunity, d.readCommunity);
    QCOMPARE(p.writeCommunity, d.writeCommunity);
    QCOMPARE(p.trapCommunity, d.trapCommunity);
    QCOMPARE(p.readVersion, d.readVersion);
    QCOMPARE(p.writeVersion, d.writeVersion);
    QCOMPARE(p.contextEngineID, d.contextEngineID);
    QCOMPARE(p.contextName, d.contextName);
    QCOMPARE(p.authProtocol, d.authProtocol);
    QCOMPARE(p.privProtocol, d.privProtocol);
    QCOMPARE(p.noAuthSecurityName, d.noAuthSecurityName);
    QCOMPARE(p.authSecurityName, d.authSecurityName);
    QCOMPARE(p.authPassword, d.authPassword);
    QCOMPARE(p.privPassword, d.privPassword);
    QCOMPARE(p.pollType, d.pollType);
    QCOMPARE(p.pollPeriod, d.pollPeriod);
}

} // namespace

// The catalogue dialog on a kernel whose container records what is added.
class TestGravostDialog : public QObject
{
    Q_OBJECT
private slots:
    void openingState();
    void nameRule_data();
    void nameRule();
    void checks_data();
    void checks();
    void additions();
    void paddedOctets_data();
    void paddedOctets();
    void enterInTheNameCloses();
};

void TestGravostDialog::openingState()
{
    GravostFixture f;
    CGravostDialog dialog(&f.kernel, &f.mainWindow);
    QCOMPARE(dialog.objectName(), QStringLiteral("GravostDialog"));
    QCOMPARE(dialog.size(), QSize(480, 252));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавление устройства производства Zelvane"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.parentWidget(), &f.mainWindow);
    QCOMPARE(f.items.initCalls, 1);

    QCOMPARE(dialog.modelCombo->currentIndex(), 0);
    const QString picture = "App--" + DeviceModelsData::Designations().constFirst();
    QCOMPARE(dialog.picturePreview->pixmap().toImage(), f.kernel.GetPixmap(picture)->toImage());
    QCOMPARE(dialog.nameLineEdit->text(), QStringLiteral("Устройство"));
    QCOMPARE(dialog.ipLineEdit->text(), QStringLiteral("192.168.0.1"));
    // Digits optional, blanks shown as spaces (the mask reads back without its default blank).
    QCOMPARE(dialog.ipLineEdit->inputMask(), QStringLiteral("000.000.000.000"));
    QVERIFY(dialog.descriptionTextEdit->toPlainText().isEmpty());
    QVERIFY(dialog.closeBtn->isDefault());
    QVERIFY(!dialog.addApparatureBtn->isDefault());
    QCOMPARE(dialog.groupBox->minimumSize(), QSize(200, 200));
    QCOMPARE(dialog.groupBox->maximumSize(), QSize(200, 200));
    QCOMPARE(dialog.picturePreview->maximumSize(), QSize(128, 128));
    QCOMPARE(dialog.descriptionTextEdit->minimumSize(), QSize(100, 50));
    QVERIFY(f.items.added.isEmpty());

    dialog.ipLineEdit->clear();
    QCOMPARE(dialog.ipLineEdit->displayText(), QStringLiteral("   .   .   .   "));
}

void TestGravostDialog::nameRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("picture");
    const QStringList names = DeviceModelsData::CatalogueNames();
    QTest::newRow("empty takes the display name") << QString() << 4 << names.at(4) << 4;
    QTest::newRow("text stays") << QStringLiteral("Стойка 2, узел 1") << 5 << QStringLiteral("Стойка 2, узел 1") << 5;
}

void TestGravostDialog::nameRule()
{
    QFETCH(QString, name);
    QFETCH(int, entry);
    QFETCH(QString, expected);
    QFETCH(int, picture);
    GravostFixture f;
    CGravostDialog dialog(&f.kernel, &f.mainWindow);
    dialog.nameLineEdit->setText(name);
    dialog.modelCombo->setCurrentIndex(entry);
    QCOMPARE(dialog.nameLineEdit->text(), expected);
    // The preview follows the model.
    QCOMPARE(f.kernel.requested.constLast(), "App--" + DeviceModelsData::Designations().at(picture - 1));
}

void TestGravostDialog::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("addressFocused");
    const QString noName = QStringLiteral("Следует ввести имя устройства.");
    const QString badAddress = QStringLiteral("Неверный IP-адрес.");
    QTest::newRow("empty name before a bad address") << ""
                                                     << "300.1.1.1" << noName << false;
    QTest::newRow("empty name") << ""
                                << "10.1.1.1" << noName << false;
    QTest::newRow("octet out of range") << "edge"
                                        << "300.1.1.1" << badAddress << true;
    QTest::newRow("incomplete") << "edge"
                                << "1.2.3" << badAddress << true;
    QTest::newRow("all blank") << "edge"
                               << "" << badAddress << true;
}

void TestGravostDialog::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, message);
    QFETCH(bool, addressFocused);
    GravostFixture f;
    CGravostDialog dialog(&f.kernel, &f.mainWindow);
    dialog.show();
    dialog.nameLineEdit->setText(name);
    dialog.ipLineEdit->setText(address);
    dialog.modelCombo->setFocus();

    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog.addApparatureBtn->click();
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().first().title, QStringLiteral("Ошибка ввода"));
    QCOMPARE(answerer.SeenBoxes().first().text, message);
    QCOMPARE(dialog.focusWidget(),
             addressFocused ? static_cast<QWidget*>(dialog.ipLineEdit) : static_cast<QWidget*>(dialog.nameLineEdit));
    QVERIFY(f.items.added.isEmpty());
    QVERIFY(dialog.isVisible());
}

void TestGravostDialog::additions()
{
    GravostFixture f;
    CGravostDialog dialog(&f.kernel, &f.mainWindow);
    dialog.show();
    dialog.nameLineEdit->setText(QStringLiteral("mux-1"));
    dialog.ipLineEdit->setText(QStringLiteral("10.20.30.40"));
    dialog.descriptionTextEdit->setHtml(QStringLiteral("<b>Стойка</b> 3<br>полка 2"));
    dialog.addApparatureBtn->click();

    dialog.modelCombo->setCurrentIndex(9);
    dialog.nameLineEdit->setText(QStringLiteral("sw-9"));
    dialog.ipLineEdit->setText(QStringLiteral("127.0.0.1"));
    dialog.descriptionTextEdit->setPlainText(QStringLiteral("доступ"));
    dialog.addApparatureBtn->click();

    QCOMPARE(f.items.added.size(), 2);
    const ItemParams& first = f.items.added.at(0);
    const ItemParams& second = f.items.added.at(1);
    QCOMPARE(first.name, QStringLiteral("mux-1"));
    QCOMPARE(first.address, QHostAddress(QStringLiteral("10.20.30.40")));
    QCOMPARE(first.description, QStringLiteral("Стойка 3\nполка 2"));
    QCOMPARE(first.oids.size(), 29);
    QCOMPARE(second.name, QStringLiteral("sw-9"));
    QCOMPARE(second.address, QHostAddress(QStringLiteral("127.0.0.1")));
    QCOMPARE(second.description, QStringLiteral("доступ"));
    QCOMPARE(second.oids.size(), 17);
    QCOMPARE(second.oids.mid(10),
             QStringList({"1.3.6.1.2.1.2.1.1", "1.3.6.1.2.1.2.2.1.1", "1.3.6.1.2.1.2.2.1.2", "1.3.6.1.2.1.2.2.1.3",
                          "1.3.6.1.2.1.2.2.1.4", "1.3.6.1.2.1.2.2.1.5", "1.3.6.1.2.1.4.20.1"}));
    for (const ItemParams& added : f.items.added) {
        // Both at the centre of the visible area, one on top of the other.
        QCOMPARE(added.position, f.items.centre);
        VerifyDefaultsKept(added);
    }

    // The dialog stays open with its fields as they are.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.nameLineEdit->text(), QStringLiteral("sw-9"));
    QCOMPARE(dialog.modelCombo->currentIndex(), 9);
}

void TestGravostDialog::paddedOctets_data()
{
    // What the mask delivers; each group is decimal, as in the item dialog.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("added");
    QTest::newRow("zero-padded octet") << "192.168.000.010"
                                       << "192.168.0.10";
    QTest::newRow("padded eights and nines") << "010.008.009.099"
                                             << "10.8.9.99";
    QTest::newRow("short groups") << "10.1.2.3"
                                  << "10.1.2.3";
    QTest::newRow("highest") << "255.255.255.255"
                             << "255.255.255.255";
}

void TestGravostDialog::paddedOctets()
{
    QFETCH(QString, typed);
    QFETCH(QString, added);
    GravostFixture f;
    CGravostDialog dialog(&f.kernel, &f.mainWindow);
    dialog.show();
    dialog.ipLineEdit->setText(typed);
    QCOMPARE(dialog.ipLineEdit->text(), typed);
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog.addApparatureBtn->click();
    QVERIFY2(answerer.SeenBoxes().isEmpty(), qPrintable(answerer.SeenBoxes().value(0).text));
    QCOMPARE(f.items.added.size(), 1);
    QCOMPARE(f.items.added.first().address, QHostAddress(added));
}

void TestGravostDialog::enterInTheNameCloses()
{
    GravostFixture f;
    CGravostDialog dialog(&f.kernel, &f.mainWindow);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.nameLineEdit->setFocus();
    QTest::keyClick(dialog.nameLineEdit, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(f.items.added.isEmpty());
}

QTEST_MAIN(TestGravostDialog)
#include "tst_gravostdialog.moc"
