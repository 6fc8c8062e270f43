// The whole program with the poll, events log and configuration plug-ins loaded from its
// folder: a device whose agent stops answering is shown bad on the map and in the log, and
// good again once the agent answers; accepting a device's dialog checks it at once.
#include "CItem.h"
#include "CMainWindow.h"
#include "ConfigStorage.h"
#include "IEventTypes.h"
#include "IItemsContainer.h"
#include "ISMIData.h"
#include "ISNMP.h"
#include "ISettings.h"
#include "ModalBoxAnswerer.h"
#include "SecretStore.h"
#include "SnmpAgent.h"
#include "StagedProgram.h"
#include "TestPaths.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString BadText = QStringLiteral("Устройство не отвечает на опрос.");
const QString GoodText = QStringLiteral("Устройство отвечает на опрос.");
constexpr int WaitMs = 20000;

// Each row whose source names the device, as "confirmed|description" (the description
// without the parameter list that follows it).
QStringList Rows(QAbstractItemView* view, const QString& deviceName)
{
    QStringList rows;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!model->index(row, 3).data().toString().contains(deviceName))
            continue;
        rows.append(model->index(row, 0).data().toString() + QLatin1Char('|')
                    + model->index(row, 4).data().toString().trimmed());
    }
    return rows;
}

// Counts the SNMP poll checks the program makes of one device while it lives.
class PollChecks : public QObject
{
public:
    PollChecks(ISNMP* snmp, quint64 uid)
    {
        connect(snmp, &ISNMP::AsyncSNMPPollReadDone, this, [this, uid](quint64 done, int) {
            if (done == uid)
                ++m_count;
        });
    }
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

void CopyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

} // namespace

class TestPollEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void agentStopsAndAnswersAgain();
    void checkAfterTheDialog_data();
    void checkAfterTheDialog();
    void shortV3PasswordNamedInTheEvent();
    // Last: it opens another configuration.
    void copiedConfigurationNamesLostCommunity();

private:
    // `adjust` changes the device's parameters before it is made.
    CItem* AddDevice(const QString& name, int pollType, int periodMs,
                     const std::function<void(ItemParams*)>& adjust = {});

    SnmpAgent m_agent;
    ModalBoxAnswerer m_answerer;
    std::unique_ptr<CMainWindow> m_window;
    IKernel* m_kernel = nullptr;
};

void TestPollEndToEnd::initTestCase()
{
    QVERIFY2(m_agent.Start(), "snmpd did not start");
    const QString folder = StagedProgram::MakeFolder(
        QStringLiteral("poll-e2e"),
        {QStringLiteral("Chronda.so"), QStringLiteral("Poller.so"), QStringLiteral("Configuration.so")});
    QVERIFY(!folder.isEmpty());
    CopyFolder(TestPaths::StageDir() + QStringLiteral("/MIBs"), folder + QStringLiteral("/MIBs"));

    m_window = StagedProgram::StartAsRoot(&m_answerer);
    m_kernel = m_window->GetKernel();
    QCOMPARE(m_kernel->GetUserRole(), 5);

    // The program's own MIB module defines the poll event types.
    ISettings* settings = m_kernel->GetSettings();
    QVERIFY(m_kernel->GetSMIData()->LoadModules({}, settings->GetPreloadedMIBFiles()));
    EventTypeProperties bad{QString(), QString()};
    QVERIFY(m_kernel->GetEventTypes()->GetEventTypeProperties(QStringLiteral("zelvaneQuaxelEventPollBad"), &bad));
    QCOMPARE(bad.priority, 6);
    settings->SetRequestTimeout(500);
    settings->SetRequestRetryCount(0);
}

void TestPollEndToEnd::cleanupTestCase()
{
    m_window.reset();
}

CItem* TestPollEndToEnd::AddDevice(const QString& name, int pollType, int periodMs,
                                   const std::function<void(ItemParams*)>& adjust)
{
    IItemsContainer* items = m_kernel->GetItemsContainer();
    ItemParams params;
    items->InitItemParams(&params, 1);
    params.name = name;
    params.address = QHostAddress(QStringLiteral("127.0.0.1"));
    params.snmpPort = m_agent.Port();
    params.readVersion = 1;
    params.readCommunity = QStringLiteral("public");
    params.pollType = pollType;
    params.pollPeriod = periodMs;
    if (adjust)
        adjust(&params);
    IItem* root = items->GetRootItem();
    items->CreateItem(root, &params, true, true);
    return static_cast<CItem*>(root->GetChild(root->GetChildCount() - 1));
}

void TestPollEndToEnd::agentStopsAndAnswersAgain()
{
    const QColor good = m_kernel->GetPriorityProperties(1).itemColour;
    const QColor bad = m_kernel->GetPriorityProperties(6).itemColour;
    QAbstractItemView* current = StagedProgram::PageView(m_window.get(), QStringLiteral("Текущие события"));
    QAbstractItemView* history = StagedProgram::PageView(m_window.get(), QStringLiteral("История событий"));
    QVERIFY(current && history);
    const QString name = QStringLiteral("edge-agent");
    CItem* device = AddDevice(name, 2, 1000);

    QTRY_COMPARE_WITH_TIMEOUT(device->GetStateColour(), good, WaitMs);
    QCOMPARE(Rows(current, name), QStringList{QStringLiteral("Нет|") + GoodText});

    QVERIFY(m_agent.Pause());
    QTRY_COMPARE_WITH_TIMEOUT(device->GetStateColour(), bad, WaitMs);
    QCOMPARE(Rows(current, name), QStringList{QStringLiteral("Нет|") + BadText});

    QVERIFY(m_agent.Resume());
    QTRY_COMPARE_WITH_TIMEOUT(device->GetStateColour(), good, WaitMs);
    QCOMPARE(Rows(current, name), QStringList{QStringLiteral("Нет|") + GoodText});
    QVERIFY(Rows(history, name).contains(QStringLiteral("Да|") + BadText));
    // Answering on, the state holds and nothing more is logged while the device is
    // checked twice more.
    const PollChecks checks(m_kernel->GetSNMP(), device->GetUID());
    QTRY_VERIFY_WITH_TIMEOUT(checks.Count() >= 2, WaitMs);
    QCOMPARE(Rows(current, name), QStringList{QStringLiteral("Нет|") + GoodText});
    QCOMPARE(Rows(history, name).size(), 3);
}

void TestPollEndToEnd::checkAfterTheDialog_data()
{
    QTest::addColumn<int>("pollType");
    QTest::newRow("ICMP ping") << 1;
    QTest::newRow("SNMP") << 2;
}

void TestPollEndToEnd::checkAfterTheDialog()
{
    QFETCH(int, pollType);
    QAbstractItemView* current = StagedProgram::PageView(m_window.get(), QStringLiteral("Текущие события"));
    const QString name = QStringLiteral("edited-%1").arg(pollType);
    CItem* device = AddDevice(name, 0, 10000);
    const quint64 uid = device->GetUID();
    const PollChecks snmpChecks(m_kernel->GetSNMP(), uid);
    IItemsContainer* items = m_kernel->GetItemsContainer();
    items->SelectByUID(uid);

    // The operator switches polling on, with the longest period the dialog takes: the check
    // after the dialog is the only one during the test.
    const QString typeText = pollType == 1 ? QStringLiteral("ICMP ping") : QStringLiteral("SNMP");
    m_answerer.HandleNextDialog([typeText](QWidget* dialog) {
        auto* type = dialog->findChild<QComboBox*>(QStringLiteral("pollTypeCombo"));
        type->setCurrentIndex(type->findText(typeText));
        dialog->findChild<QLineEdit*>(QStringLiteral("pollPeriodLineEdit"))->setText(QStringLiteral("9999"));
        dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    items->EditItem(device);
    QCOMPARE(device->GetPollType(), pollType);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(current, name), QStringList{QStringLiteral("Нет|") + GoodText}, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(device->GetStateColour(), m_kernel->GetPriorityProperties(1).itemColour, WaitMs);
    // Meanwhile a device polled every second is checked three times (its name holds not
    // the edited one's, whose rows are counted).
    const CItem* other = AddDevice(QStringLiteral("witness-%1").arg(pollType), 2, 1000);
    const PollChecks witness(m_kernel->GetSNMP(), other->GetUID());
    QTRY_VERIFY_WITH_TIMEOUT(witness.Count() >= 3, WaitMs);
    QCOMPARE(snmpChecks.Count(), pollType == 2 ? 1 : 0);
    QCOMPARE(Rows(current, name).size(), 1);
}

// A device whose SNMPv3 password gives no keys (a configuration file can hold one that the
// item dialog would refuse): the bad poll event says why, not only that it does not answer.
void TestPollEndToEnd::shortV3PasswordNamedInTheEvent()
{
    QAbstractItemView* current = StagedProgram::PageView(m_window.get(), QStringLiteral("Текущие события"));
    const QString name = QStringLiteral("short-v3");
    AddDevice(name, 2, 1000, [](ItemParams* params) {
        params->readVersion = 2;
        params->authProtocol = 1;
        params->authSecurityName = QStringLiteral("md5user");
        params->authPassword = QStringLiteral("short");
    });

    const QString reason = QStringLiteral("Пароль аутентификации SNMPv3 короче 8 символов: задайте в параметрах "
                                          "устройства пароль не короче 8 символов.");
    QTRY_COMPARE_WITH_TIMEOUT(Rows(current, name).size(), 1, WaitMs);
    const QString row = Rows(current, name).first();
    QVERIFY2(row.startsWith(QStringLiteral("Нет|") + BadText) && row.contains(reason), qPrintable(row));
}

// A configuration copied to another computer opens without its secrets: the SNMPv2c device
// that answered before is then asked with no community, and its bad poll event says so.
void TestPollEndToEnd::copiedConfigurationNamesLostCommunity()
{
    QAbstractItemView* current = StagedProgram::PageView(m_window.get(), QStringLiteral("Текущие события"));
    const QString name = QStringLiteral("copied-v2c");
    AddDevice(name, 2, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(current, name), QStringList{QStringLiteral("Нет|") + GoodText}, WaitMs);

    const auto trigger = [this](const char* action, const QString& path) {
        auto* found = m_window->findChild<QAction*>(QLatin1String(action), Qt::FindDirectChildrenOnly);
        QVERIFY2(found, action);
        found->setText(path);
        found->trigger();
    };
    const QString saved = QDir(TestPaths::Scratch()).filePath(QStringLiteral("poll-saved.qxc"));
    const QString copied = QDir(TestPaths::Scratch()).filePath(QStringLiteral("poll-copied.qxc"));
    trigger("Action_SaveConfig_Silent", saved);
    QVERIFY(QFile::copy(saved, copied));
    // This user's store loses the file's entry: as on the computer the file was copied to.
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QUuid id(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("secretsId")).toString());
    QVERIFY(!id.isNull());
    QString error;
    QVERIFY2(SecretStore().Remove(ConfigStorage::SecretKey(id), &error), qPrintable(error));

    // The box that names what the store lacks is answered.
    m_answerer.AnswerBoxes(QMessageBox::Ok);
    const qsizetype boxes = m_answerer.SeenBoxes().size();
    trigger("Action_LoadConfig_Silent", copied);
    QCOMPARE(m_answerer.SeenBoxes().size(), boxes + 1);
    QVERIFY2(m_answerer.SeenBoxes().last().text.contains(QStringLiteral("«copied-v2c» (127.0.0.1)")),
             qPrintable(m_answerer.SeenBoxes().last().text));
    const QString reason = QStringLiteral("Сообщество для чтения не задано: задайте его в параметрах устройства. "
                                          "Конфигурация, скопированная с другого компьютера, загружается без "
                                          "сообществ и паролей.");
    const auto told = [&] {
        const QStringList rows = Rows(current, name);
        return std::any_of(rows.cbegin(), rows.cend(), [&](const QString& row) {
            return row.startsWith(QStringLiteral("Нет|") + BadText) && row.contains(reason);
        });
    };
    QTRY_VERIFY2_WITH_TIMEOUT(told(), qPrintable(Rows(current, name).join(QLatin1Char('\n'))), WaitMs);
}

QTEST_MAIN(TestPollEndToEnd)
#include "tst_pollendtoend.moc"
