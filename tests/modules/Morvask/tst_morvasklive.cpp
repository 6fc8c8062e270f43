/*
 * Drives the device dialog end to end: an snmpd is started and registered as a device, the
 * plugin's OID action opens the dialog, and what its table shows is compared with what snmpset,
 * snmpget and snmptrap do from outside. One agent, service and fixture serve all the tests, so a
 * sysContact.0 written by one test is still on the agent in the next. Reads finish in the event
 * loop, so the helpers wait for ReadShown before anything is checked. Each test then closes its
 * dialog and waits until it is deleted, because the next one is found by searching the open
 * windows.
 */
#include "CApparatureDialog.h"
#include "COidVectorModel.h"
#include "CPluginObject.h"
#include "CSnmp.h"
#include "ModalBoxAnswerer.h"
#include "MorvaskFixture.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

namespace {

const QString SysDescr0 = QStringLiteral("1.3.6.1.2.1.1.1.0");
const QString SysContact0 = QStringLiteral("1.3.6.1.2.1.1.4.0");
const QString SysLocation0 = QStringLiteral("1.3.6.1.2.1.1.6.0");
const QString IfDescr1 = QStringLiteral("1.3.6.1.2.1.2.2.1.2.1");
// The column without an instance: it is both the subtree given to the agent's script and the
// prefix of the cells looked up later.
const QString IfPhysAddress = QStringLiteral("1.3.6.1.2.1.2.2.1.6");

// The first two interfaces of the agent's ifPhysAddress column: MAC addresses that are
// valid text.
const char PhysAddressScript[] = R"(base=.1.3.6.1.2.1.2.2.1.6
case "$1 $2" in
"-g $base.1"|"-n $base"|"-n $base.0") echo $base.1; echo octet; echo 62 68 79 76 cc 9b ;;
"-g $base.2"|"-n $base.1") echo $base.2; echo octet; echo f2 21 e5 3e 8b e0 ;;
esac
)";

// OpenForOids gets no pointer back from the action, so the dialog is looked up among the top-level
// widgets. Hidden ones are passed over, since a closed dialog awaiting deletion is still in that
// list.
CApparatureDialog* OpenDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CApparatureDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The dialog against a real agent through the real SNMP service and MIB database.
class TestMorvaskLive : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once before the tests and cleanupTestCase once after them. A slot
    // ending in _data is not a test: it fills the rows for the test of the same name, which then
    // runs once per row.
    void initTestCase();
    void cleanupTestCase();
    void walkWriteAndTrap();
    void agentStoppedMidway();
    void deviceStrings_data();
    void deviceStrings();
    void writeKeepsEncoding_data();
    void writeKeepsEncoding();
    void physAddressByDisplayHint();
    void refreshesReadAnInstanceEachTime();

private:
    // The device view's way in: shared parameters and the OID action; the open dialog once
    // its first read shows.
    CApparatureDialog* OpenForOids(const QStringList& oids);
    // Refreshes the dialog and waits until the values show.
    static bool Refresh(CApparatureDialog* dialog);
    // Sets sysContact.0 on the agent by snmpset's type and value.
    bool SetContact(const QStringList& value) const;
    // The bytes of sysContact.0 on the agent, as hex digits without blanks.
    QString ContactBytes() const;

    // Declared before m_agent and so destroyed after it: the script stays on disk for as long as
    // the agent object exists.
    QTemporaryDir m_scripts;
    SnmpAgent m_agent;
    FakeSettings m_settings;
    MorvaskFixture m_f;
    // Destroyed before m_f, whose kernel it is given in Init.
    CSnmp m_snmp;
};

void TestMorvaskLive::initTestCase()
{
    const QString script = m_scripts.filePath(QStringLiteral("physaddress.sh"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(PhysAddressScript) == qint64(qstrlen(PhysAddressScript)));
    // Closed before the agent starts, since the text may still be in QFile's buffer and the shell
    // would read an incomplete script.
    file.close();
    // snmpd's pass directive hands the subtree to the script, calling it with -g for a GET or -n
    // for a GETNEXT and the OID; the answer is three lines: OID, type, value. A GETNEXT from the
    // column gives .1, from .1 gives .2, and from .2 matches no case, so nothing is printed and
    // the column ends.
    QVERIFY2(m_agent.Start(QStringLiteral("pass %1 /bin/sh %2\n").arg(IfPhysAddress, script)), "snmpd did not start");
    // Chosen at run time, as the standard trap port 162 needs privileges on Unix. walkWriteAndTrap
    // sends its trap to the same number.
    m_settings.trapPort = SnmpAgent::FreeUdpPort();
    // Short limits, so that a read from the paused agent in agentStoppedMidway is given up well
    // within the 20 seconds that Refresh waits.
    m_settings.timeoutMs = 1000;
    m_settings.retries = 1;
    m_f.kernel.settings = &m_settings;
    m_f.kernel.snmp = &m_snmp;
    ItemParams params;
    params.type = 1;
    params.uid = MorvaskFixture::Device;
    params.name = QStringLiteral("agent");
    params.address = QHostAddress(QStringLiteral("127.0.0.1"));
    params.snmpPort = m_agent.Port();
    params.readVersion = 1;
    params.writeVersion = 1;
    // The communities have to agree with those given to the tools: "public" for snmpget, "private"
    // for snmpset and "traps" for snmptrap.
    params.readCommunity = QStringLiteral("public");
    params.writeCommunity = QStringLiteral("private");
    params.trapCommunity = QStringLiteral("traps");
    params.catchTraps = true;
    m_f.items.AddDevice(params);
    m_f.items.SetRootTraps(true, QStringLiteral("traps"));
    // Called last, when the kernel already has its settings and the device is in the container.
    m_snmp.Init(&m_f.kernel);
    QVERIFY(m_snmp.IsInitialised());
}

// A failed check returns from its test before the dialog is closed, so one may still be open here;
// deleting null does nothing. The dialog goes before Shutdown, so that it does not outlive the
// running service.
void TestMorvaskLive::cleanupTestCase()
{
    delete OpenDialog();
    m_snmp.Shutdown();
}

// The module is given nothing but the kernel, so the device and the OIDs have to be set as
// parameters before the action runs. The module is a local and is gone on return, while the dialog
// lives on. Null means that no dialog opened or that its first read did not show in time.
CApparatureDialog* TestMorvaskLive::OpenForOids(const QStringList& oids)
{
    m_f.kernel.SetParameter(0, QVariant::fromValue<quint64>(MorvaskFixture::Device));
    m_f.kernel.SetParameter(1, oids);
    m_f.kernel.SetParameter(2, false);
    m_f.kernel.SetParameter(3, 0);
    CPluginObject module(&m_f.kernel);
    module.OnApparatureSNMPOidExecute();
    CApparatureDialog* dialog = OpenDialog();
    if (!dialog)
        return nullptr;
    // Attached only after the action has returned, so this counts on the first read finishing in
    // the event loop: a ReadShown emitted inside the action would be missed and the wait would run
    // out.
    QSignalSpy shown(dialog, &CApparatureDialog::ReadShown);
    return shown.wait(20000) ? dialog : nullptr;
}

bool TestMorvaskLive::Refresh(CApparatureDialog* dialog)
{
    QSignalSpy shown(dialog, &CApparatureDialog::ReadShown);
    dialog->slotRefresh();
    // wait counts only signals that arrive after it is called, so here too the read has to finish
    // in the event loop.
    return shown.wait(20000);
}

// The value is a type letter and its text, appended after the OID: {"s", "first"} sets text, {"x",
// "D9"} sets the single byte D9. It goes straight to the agent, so the dialog learns of it only by
// reading.
bool TestMorvaskLive::SetContact(const QStringList& value) const
{
    return SnmpAgent::RunTool(QStringLiteral("snmpset"),
                              QStringList{QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("private"),
                                          QStringLiteral("127.0.0.1:%1").arg(m_agent.Port()), SysContact0}
                                  + value)
           != QLatin1String("failed");
}

QString TestMorvaskLive::ContactBytes() const
{
    QString hex =
        SnmpAgent::RunTool(QStringLiteral("snmpget"),
                           {QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("public"),
                            QStringLiteral("-Oqvx"), QStringLiteral("127.0.0.1:%1").arg(m_agent.Port()), SysContact0});
    hex.remove(QLatin1Char('"'));
    // The -Ox output has blanks between bytes and may be broken over lines. simplified turns each
    // run of white space into one blank, which is then removed: "D0 A9 " becomes D0A9.
    return hex.simplified().remove(QLatin1Char(' ')).toUpper();
}

void TestMorvaskLive::walkWriteAndTrap()
{
    // Two subtrees, one of scalars and one with a table, so that both kinds of instance are looked
    // up by name below.
    CApparatureDialog* dialog = OpenForOids({QStringLiteral("1.3.6.1.2.1.1"), QStringLiteral("1.3.6.1.2.1.2")});
    QVERIFY(dialog);
    auto* model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
    QVERIFY(model);
    const QModelIndex descr = model->IndexOfOid(SysDescr0, 0);
    QVERIFY(descr.isValid());
    QCOMPARE(descr.data().toString(), QStringLiteral("SNMPv2-MIB::sysDescr.0"));
    // The description differs from one machine to another, so only its presence is checked.
    QVERIFY(!model->index(descr.row(), 1).data().toString().isEmpty());
    const QModelIndex ifDescr = model->IndexOfOid(IfDescr1, 0);
    QVERIFY(ifDescr.isValid());
    QCOMPARE(ifDescr.data().toString(), QStringLiteral("IF-MIB::ifDescr.1"));

    // Write sysContact.0 and read it back from the agent.
    const QModelIndex contact = model->IndexOfOid(SysContact0, 1);
    QVERIFY(contact.isValid());
    // An edit takes two calls: EditRole stores the text and UserRole marks the OID as changed,
    // which is what puts it in the list for writing.
    QVERIFY(model->setData(contact, QStringLiteral("noc@example.org"), Qt::EditRole));
    QVERIFY(model->setData(contact, true, Qt::UserRole));
    dialog->slotWrite();
    QStringList changed;
    model->GetChangedOids(&changed);
    // Checked without waiting, as the write is over when slotWrite returns. A written OID loses
    // its mark; a refused one keeps it, as writeKeepsEncoding shows.
    QVERIFY(changed.isEmpty());
    // Spoils the stored copy, so that the address shown after the refresh can only have come from
    // the agent and not from the edit.
    m_f.items.SetPropertyByUID(MorvaskFixture::Device, SysContact0, QStringLiteral("stale"));
    QVERIFY(Refresh(dialog));
    // Fetched again, since the view may have another model after a refresh.
    model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
    QCOMPARE(model->IndexOfOid(SysContact0, 1).data().toString(), QStringLiteral("noc@example.org"));

    // A trap while the dialog is open: its variable shows in the table.
    QCOMPARE(SnmpAgent::RunTool(QStringLiteral("snmptrap"),
                                {QStringLiteral("-v"), QStringLiteral("1"), QStringLiteral("-c"),
                                 QStringLiteral("traps"), QStringLiteral("127.0.0.1:%1").arg(m_settings.trapPort),
                                 QStringLiteral("1.3.6.1.4.1.32473.1"), QStringLiteral("127.0.0.1"),
                                 QStringLiteral("6"), QStringLiteral("17"), QString(), SysLocation0,
                                 QStringLiteral("s"), QStringLiteral("rack 7")}),
             QString());
    // The trap arrives over UDP and is handled in the event loop, so the cell is looked up again
    // and again for up to 5 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(model->IndexOfOid(SysLocation0, 1).data().toString(), QStringLiteral("rack 7"), 5000);
    // Closing also deletes the dialog, but later, from the event loop. The guard turns null at
    // that moment, which a plain pointer could not tell.
    QPointer<CApparatureDialog> guard(dialog);
    QVERIFY(dialog->close());
    QTRY_VERIFY(!guard);
}

// The agent stops answering once the first subtree of a refresh is read: the values of the
// second stay in the table, marked as not refreshed, and the dialog says why.
void TestMorvaskLive::agentStoppedMidway()
{
    CApparatureDialog* dialog = OpenForOids({QStringLiteral("1.3.6.1.2.1.1"), QStringLiteral("1.3.6.1.2.1.2")});
    QVERIFY(dialog);
    QPointer<CApparatureDialog> guard(dialog);
    QVERIFY(dialog->readStatusLabel->isHidden());
    // The first subtree's end is the moment to pause the agent, which leaves the second without an
    // answer. The connection must fire once only: otherwise the refresh after Resume would pause
    // the agent again.
    connect(
        &m_snmp, &ISNMP::AsyncReadNextDone, this, [this](quint64, int) { QVERIFY(m_agent.Pause()); },
        Qt::SingleShotConnection);
    // ReadShown comes for a read that was cut short too, once the timeout and retry are used up.
    QVERIFY(Refresh(dialog));
    auto* model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
    QVERIFY(model);
    const QModelIndex fresh = model->IndexOfOid(SysDescr0, 1);
    const QModelIndex stale = model->IndexOfOid(IfDescr1, 1);
    QVERIFY(fresh.isValid() && stale.isValid());
    // This value is left from the read that OpenForOids waited for. Italics and a tooltip tell it
    // from a fresh one, which gives no font at all and so is drawn in the view's own.
    QVERIFY(!stale.data().toString().isEmpty());
    QVERIFY(stale.data(Qt::FontRole).value<QFont>().italic());
    QVERIFY(!stale.data(Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!fresh.data(Qt::FontRole).isValid());
    QVERIFY(!dialog->readStatusLabel->isHidden());
    QVERIFY2(dialog->readStatusLabel->text().startsWith(
                 QStringLiteral("Устройство не ответило при чтении 1.3.6.1.2.1.2, чтение остановлено.")),
             qPrintable(dialog->readStatusLabel->text()));

    // A complete read has to take back both signs, the italics and the message.
    QVERIFY(m_agent.Resume());
    QVERIFY(Refresh(dialog));
    model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
    QVERIFY(!model->IndexOfOid(IfDescr1, 1).data(Qt::FontRole).isValid());
    QVERIFY(dialog->readStatusLabel->isHidden());
    QVERIFY(dialog->close());
    QTRY_VERIFY(!guard);
}

void TestMorvaskLive::deviceStrings_data()
{
    QTest::addColumn<QStringList>("value");
    // snmpset's type and value of sysContact.0.
    QTest::newRow("UTF-8 Russian") << QStringList{QStringLiteral("s"), QStringLiteral("Иван Петров")};
    // The same name as above in one byte per letter: 11 bytes, where UTF-8 takes 21. It is given
    // as hex so that the bytes reach the agent unchanged by the encoding of the command line.
    QTest::newRow("CP1251 Russian") << QStringList{QStringLiteral("x"),
                                                   QStringLiteral("C8 E2 E0 ED 20 CF E5 F2 F0 EE E2")};
}

// sysContact.0 of the device view's "Edit": an instance, which a walk never reaches, read by
// a GET and ready to edit; its Russian text shows as text in either encoding.
void TestMorvaskLive::deviceStrings()
{
    QFETCH(QStringList, value);
    QVERIFY(SnmpAgent::RunTool(QStringLiteral("snmpset"),
                               QStringList{QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("private"),
                                           QStringLiteral("127.0.0.1:%1").arg(m_agent.Port()), SysContact0}
                                   + value)
            != QLatin1String("failed"));
    CApparatureDialog* dialog = OpenForOids({SysContact0});
    QVERIFY(dialog);
    QPointer<CApparatureDialog> guard(dialog);
    auto* model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
    QVERIFY(model);
    // An OID with its instance selects just itself and none of its neighbours in the system group.
    QCOMPARE(model->OidCount(), 1);
    const QModelIndex contact = model->IndexOfOid(SysContact0, 1);
    QCOMPARE(contact.data().toString(), QStringLiteral("Иван Петров"));
    QVERIFY(model->flags(contact) & Qt::ItemIsEditable);
    // The writable object's name is shown bold, and whole.
    QFont bold = dialog->oidTableView->font();
    bold.setBold(true);
    const QString name = model->IndexOfOid(SysContact0, 0).data().toString();
    QCOMPARE(name, QStringLiteral("SNMPv2-MIB::sysContact.0"));
    // Measured in bold, which may be wider than the view's plain font. The text must be strictly
    // narrower than the column, as a cell also needs its margins, and the check is repeated
    // because the column may get its width only later.
    QTRY_VERIFY(QFontMetrics(bold).horizontalAdvance(name) < dialog->oidTableView->columnWidth(0));
    QVERIFY(dialog->readStatusLabel->isHidden());
    QVERIFY(dialog->close());
    QTRY_VERIFY(!guard);
}

// The encoding of a write follows the bytes read before it. D0 A9 is valid UTF-8, so "Щы" goes out
// as D0A9D18B; a lone D9 is not, so it counts as CP1251 and the same text goes out as D9FB.
void TestMorvaskLive::writeKeepsEncoding_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("typed");
    // The agent's bytes after the write, or its bytes unchanged and a box naming the
    // character that the value's encoding lacks.
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("refusedFor");
    // "Щ": D0 A9 in UTF-8, D9 in CP1251; "ы": D1 8B and FB; "Ёж": A8 E6 in CP1251; "ω"
    // (U+03C9): CF 89 in UTF-8 and not in CP1251.
    QTest::newRow("UTF-8 stays UTF-8") << QStringList{QStringLiteral("s"), QStringLiteral("Щ")} << QStringLiteral("Щы")
                                       << QStringLiteral("D0A9D18B") << QString();
    QTest::newRow("CP1251 stays CP1251") << QStringList{QStringLiteral("x"), QStringLiteral("D9")}
                                         << QStringLiteral("Щы") << QStringLiteral("D9FB") << QString();
    // 01 02 is valid UTF-8 as well, so validity alone does not decide: bytes that are no text,
    // like an empty value, give way to CP1251.
    QTest::newRow("hex bytes: typed text in CP1251") << QStringList{QStringLiteral("x"), QStringLiteral("01 02")}
                                                     << QStringLiteral("Ёж") << QStringLiteral("A8E6") << QString();
    QTest::newRow("empty: typed text in CP1251")
        << QStringList{QStringLiteral("s"), QString()} << QStringLiteral("Ёж") << QStringLiteral("A8E6") << QString();
    QTest::newRow("UTF-8 has every character") << QStringList{QStringLiteral("s"), QStringLiteral("Щ")}
                                               << QStringLiteral("Щω") << QStringLiteral("D0A9CF89") << QString();
    // The whole write is refused: the agent keeps D9, and does not get the first letter with a
    // substitute for the second.
    QTest::newRow("CP1251 lacks the character") << QStringList{QStringLiteral("x"), QStringLiteral("D9")}
                                                << QStringLiteral("Щω") << QStringLiteral("D9") << QStringLiteral("ω");
}

// sysContact.0 read, edited in the dialog, written and read back from the agent.
void TestMorvaskLive::writeKeepsEncoding()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, typed);
    QFETCH(QString, bytes);
    QFETCH(QString, refusedFor);
    // Set before the dialog opens, so that its first read brings these bytes.
    QVERIFY(SetContact(stored));
    CApparatureDialog* dialog = OpenForOids({SysContact0});
    QVERIFY(dialog);
    QPointer<CApparatureDialog> guard(dialog);
    auto* model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
    QVERIFY(model);
    const QModelIndex contact = model->IndexOfOid(SysContact0, 1);
    QVERIFY(model->setData(contact, typed, Qt::EditRole));
    QVERIFY(model->setData(contact, true, Qt::UserRole));
    ModalBoxAnswerer boxes;
    // Armed before slotWrite, as a modal box would hold that call until someone answers it.
    boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->slotWrite();
    // Asked of the agent, because the model holds the typed text whether it was written or not.
    QCOMPARE(ContactBytes(), bytes);
    QStringList changed;
    model->GetChangedOids(&changed);
    if (refusedFor.isEmpty()) {
        QVERIFY(boxes.SeenBoxes().isEmpty());
        QVERIFY(changed.isEmpty());
    } else {
        // The value stays edited, for the operator to mend.
        QCOMPARE(changed, QStringList{SysContact0});
        QCOMPARE(boxes.SeenBoxes().size(), 1);
        const ModalBoxAnswerer::Seen& box = boxes.SeenBoxes().first();
        // Plain text keeps characters of the value from being taken for markup, which a message
        // box otherwise guesses from the content.
        QCOMPARE(box.textFormat, Qt::PlainText);
        QVERIFY2(box.text.contains(QStringLiteral("sysContact.0 не записано:"))
                     && box.text.contains(QStringLiteral("CP1251")) && box.text.contains(refusedFor),
                 qPrintable(box.text));
    }
    QVERIFY(dialog->close());
    QTRY_VERIFY(!guard);
}

// MAC addresses show by their type's display hint in the list and the export, though
// their bytes are valid text.
void TestMorvaskLive::physAddressByDisplayHint()
{
    CApparatureDialog* dialog = OpenForOids({IfPhysAddress});
    QVERIFY(dialog);
    QPointer<CApparatureDialog> guard(dialog);
    auto* model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
    QVERIFY(model);
    // The hint gives two hex digits per byte with colons between, so six bytes make 17 characters.
    QCOMPARE(model->IndexOfOid(IfPhysAddress + QStringLiteral(".1"), 1).data().toString(),
             QStringLiteral("62:68:79:76:cc:9b"));
    QCOMPARE(model->IndexOfOid(IfPhysAddress + QStringLiteral(".2"), 1).data().toString(),
             QStringLiteral("f2:21:e5:3e:8b:e0"));

    const QString exported = m_scripts.filePath(QStringLiteral("export.csv"));
    ModalBoxAnswerer boxes;
    boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->exportComboBox->setCurrentIndex(1);
    dialog->ExportToFile(exported);
    // The export ends with a box; the file is opened only after it has come up.
    QTRY_COMPARE(boxes.SeenBoxes().size(), 1);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.contains("62:68:79:76:cc:9b") && content.contains("f2:21:e5:3e:8b:e0"), content.constData());
    QVERIFY(dialog->close());
    QTRY_VERIFY(!guard);
}

// An instance that a walk never reaches is read by its GET at every refresh.
void TestMorvaskLive::refreshesReadAnInstanceEachTime()
{
    QVERIFY(SetContact({QStringLiteral("s"), QStringLiteral("first")}));
    CApparatureDialog* dialog = OpenForOids({SysContact0});
    QVERIFY(dialog);
    QPointer<CApparatureDialog> guard(dialog);
    // Asks the view for its model at each call, as a refresh may have replaced it.
    const auto shown = [dialog] {
        auto* model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
        return model ? model->IndexOfOid(SysContact0, 1).data().toString() : QString();
    };
    QCOMPARE(shown(), QStringLiteral("first"));
    // Two rounds, so that an instance read at opening but left out of later refreshes would still
    // show "first" and fail. The new value is set past the dialog, so only another GET can bring
    // it.
    for (const QString& value : {QStringLiteral("second"), QStringLiteral("third")}) {
        QVERIFY(SetContact({QStringLiteral("s"), value}));
        QVERIFY(Refresh(dialog));
        QCOMPARE(shown(), value);
    }
    QVERIFY(dialog->close());
    QTRY_VERIFY(!guard);
}

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMorvaskLive)
#include "tst_morvasklive.moc"
