#include "CApparatureDialog.h"
#include "COidVectorModel.h"
#include "CPluginObject.h"
#include "CSnmp.h"
#include "MorvaskFixture.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QtTest>

namespace {

const QString SysDescr0 = QStringLiteral("1.3.6.1.2.1.1.1.0");
const QString SysContact0 = QStringLiteral("1.3.6.1.2.1.1.4.0");
const QString SysLocation0 = QStringLiteral("1.3.6.1.2.1.1.6.0");
const QString IfDescr1 = QStringLiteral("1.3.6.1.2.1.2.2.1.2.1");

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
    void initTestCase();
    void cleanupTestCase();
    void walkWriteAndTrap();

private:
    SnmpAgent m_agent;
    FakeSettings m_settings;
    MorvaskFixture m_f;
    CSnmp m_snmp;
};

void TestMorvaskLive::initTestCase()
{
    QVERIFY2(m_agent.Start(), "snmpd did not start");
    m_settings.trapPort = SnmpAgent::FreeUdpPort();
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
    params.readCommunity = QStringLiteral("public");
    params.writeCommunity = QStringLiteral("private");
    params.trapCommunity = QStringLiteral("traps");
    params.catchTraps = true;
    m_f.items.AddDevice(params);
    m_f.items.SetRootTraps(true, QStringLiteral("traps"));
    m_snmp.Init(&m_f.kernel);
    QVERIFY(m_snmp.IsInitialised());
}

void TestMorvaskLive::cleanupTestCase()
{
    delete OpenDialog();
    m_snmp.Shutdown();
}

void TestMorvaskLive::walkWriteAndTrap()
{
    // The device view's way in: shared parameters and the OID action.
    m_f.kernel.SetParameter(0, QVariant::fromValue<quint64>(MorvaskFixture::Device));
    m_f.kernel.SetParameter(1, QStringList{QStringLiteral("1.3.6.1.2.1.1"), QStringLiteral("1.3.6.1.2.1.2")});
    m_f.kernel.SetParameter(2, false);
    m_f.kernel.SetParameter(3, 0);
    CPluginObject module(&m_f.kernel);
    module.OnApparatureSNMPOidExecute();
    CApparatureDialog* dialog = OpenDialog();
    QVERIFY(dialog);
    auto* model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
    QVERIFY(model);
    const QModelIndex descr = model->IndexOfOid(SysDescr0, 0);
    QVERIFY(descr.isValid());
    QCOMPARE(descr.data().toString(), QStringLiteral("SNMPv2-MIB::sysDescr.0"));
    QVERIFY(!model->index(descr.row(), 1).data().toString().isEmpty());
    const QModelIndex ifDescr = model->IndexOfOid(IfDescr1, 0);
    QVERIFY(ifDescr.isValid());
    QCOMPARE(ifDescr.data().toString(), QStringLiteral("IF-MIB::ifDescr.1"));

    // Write sysContact.0 and read it back from the agent.
    const QModelIndex contact = model->IndexOfOid(SysContact0, 1);
    QVERIFY(contact.isValid());
    QVERIFY(model->setData(contact, QStringLiteral("noc@example.org"), Qt::EditRole));
    QVERIFY(model->setData(contact, true, Qt::UserRole));
    dialog->slotWrite();
    QStringList changed;
    model->GetChangedOids(&changed);
    QVERIFY(changed.isEmpty());
    m_f.items.SetPropertyByUID(MorvaskFixture::Device, SysContact0, QStringLiteral("stale"));
    dialog->slotRefresh();
    model = qobject_cast<COidVectorModel*>(dialog->oidTableView->model());
    QCOMPARE(model->IndexOfOid(SysContact0, 1).data().toString(), QStringLiteral("noc@example.org"));

    // A trap while the dialog is open: its variable shows in the table.
    QProcess trap;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIBS"), QString());
    trap.setProcessEnvironment(environment);
    trap.start(QStringLiteral("/usr/bin/snmptrap"),
               {QStringLiteral("-v"), QStringLiteral("1"), QStringLiteral("-c"), QStringLiteral("traps"),
                QStringLiteral("127.0.0.1:%1").arg(m_settings.trapPort), QStringLiteral("1.3.6.1.4.1.32473.1"),
                QStringLiteral("127.0.0.1"), QStringLiteral("6"), QStringLiteral("17"), QString(), SysLocation0,
                QStringLiteral("s"), QStringLiteral("rack 7")});
    QVERIFY(trap.waitForFinished(5000) && trap.exitCode() == 0);
    QTRY_COMPARE_WITH_TIMEOUT(model->IndexOfOid(SysLocation0, 1).data().toString(), QStringLiteral("rack 7"), 5000);
    QPointer<CApparatureDialog> guard(dialog);
    QVERIFY(dialog->close());
    QTRY_VERIFY(!guard);
}

QTEST_MAIN(TestMorvaskLive)
#include "tst_morvasklive.moc"
