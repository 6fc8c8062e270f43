/*
 * Checks the settings record of an event type and the entry that wraps it: the values of a blank
 * record, the built-in defaults chosen by identifier, the reset to the unknown type, and the
 * storing of new settings with or without marking the model as modified. An entry is built from an
 * initial record together with a model and a kernel, and is read back through GetProperties or
 * Properties. The three objects an entry depends on are rebuilt around every test and every data
 * row, so no modified flag carries over.
 */
#include "CEventsModel.h"
#include "EventTypeEntry.h"
#include "FakeKernel.h"
#include "FakeSMIData.h"

#include <QtTest>

class TestEventTypeEntry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void blankRecord();
    void builtInDefaults_data();
    void builtInDefaults();
    void resetUnknownKeepsNotifications();
    void setPropertiesModifiedFlag_data();
    void setPropertiesModifiedFlag();
    void copyKeepsReservedFlags();

private:
    FakeSMIData* m_smi = nullptr;
    FakeKernel* m_kernel = nullptr;
    CEventsModel* m_model = nullptr;
};

// The order matters: the kernel needs its SMI data, and the model is given the kernel, so each is
// ready before the next one uses it.
void TestEventTypeEntry::init()
{
    m_smi = new FakeSMIData;
    m_kernel = new FakeKernel;
    m_kernel->smiData = m_smi;
    m_model = new CEventsModel(m_kernel, nullptr);
}

// Deletes in the reverse order of creation, so nothing outlives an object it was given. Qt Test
// calls this after a failed test too.
void TestEventTypeEntry::cleanup()
{
    delete m_model;
    delete m_kernel;
    delete m_smi;
}

void TestEventTypeEntry::blankRecord()
{
    // Only the numeric OID and the identifier are passed in; every value checked below comes from
    // the record's own initial values.
    const EventTypeProperties record{QString(), QString()};
    QCOMPARE(record.priority, 0);
    QCOMPARE(record.loggingPolicy, 0);
    QVERIFY(record.identifiersToConfirm.isEmpty());
    QVERIFY(!record.beep && !record.runCommandLine && !record.playSound && !record.sendMail);
    QVERIFY(!record.reserved1 && !record.reserved2);
    QCOMPARE(record.userRules.addMode, 0);
    QCOMPARE(record.userRules.confirmEarlier, false);
    QCOMPARE(record.userRules.confirmTypes, 0);
    // The one flag here that starts out true, so zeroing the whole record would be wrong.
    QCOMPARE(record.userRules.sameSourceOnly, true);
}

void TestEventTypeEntry::builtInDefaults_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("messageTemplate");
    QTest::addColumn<QStringList>("confirms");

    // Every row starts from priority 5, policy 3, template "keep" and the confirm list {"x"}.
    const QStringList kept{QStringLiteral("x")};
    // The identifier doubles as the row name, so a failure names the event type directly.
    auto row = [&](const char* id, int priority, int policy, const QString& text, const QStringList& confirms) {
        QTest::newRow(id) << QString::fromLatin1(id) << priority << policy << text << confirms;
    };
    // The template is just $1, so the whole description is parameter 1, supplied by whoever raises
    // the event.
    row("zelvaneQuaxelEventInformation", 0, 0, QStringLiteral("$1"), kept);
    // The poll events confirm each other: a bad poll confirms the good one and the reverse. The
    // partner is appended after the existing "x", so confirmations already in the record are kept.
    row("zelvaneQuaxelEventPollBad", 6, 1, QStringLiteral("Устройство не отвечает на опрос."),
        {QStringLiteral("x"), QStringLiteral("zelvaneQuaxelEventPollGood")});
    row("zelvaneQuaxelEventPollGood", 1, 1, QStringLiteral("Устройство отвечает на опрос."),
        {QStringLiteral("x"), QStringLiteral("zelvaneQuaxelEventPollBad")});
    row("zelvaneQuaxelEventSnmpCantOpenTrapPort", 2, 0,
        QStringLiteral("Не удается захватить порт для получения SNMP-ловушек."), kept);
    row("zelvaneQuaxelEventSnmpGetError", 2, 0, QStringLiteral("Ошибка SNMP-запроса get."), kept);
    row("zelvaneQuaxelEventSnmpGetNextError", 2, 0, QStringLiteral("Ошибка SNMP-запроса get-next."), kept);
    row("zelvaneQuaxelEventSnmpGetNextTimeout", 2, 0, QStringLiteral("Таймаут SNMP-запроса get-next."), kept);
    row("zelvaneQuaxelEventSnmpGetTimeout", 2, 0, QStringLiteral("Таймаут SNMP-запроса get."), kept);
    row("zelvaneQuaxelEventSnmpSetError", 2, 0, QStringLiteral("Ошибка SNMP-запроса set."), kept);
    row("zelvaneQuaxelEventSnmpSetTimeout", 2, 0, QStringLiteral("Таймаут SNMP-запроса set."), kept);
    row("zelvaneQuaxelEventSnmpTrapError", 2, 0, QStringLiteral("Ошибка в SNMP-уведомлении trap."), kept);
    row("zelvaneQuaxelEventSnmpUnknownTrap", 1, 0, QStringLiteral("Неизвестная SNMP-ловушка"), kept);
    // The numbers follow the trap parameter layout: 3 and 4 are the name and value of the first
    // binding, 6 and 7 those of the second.
    row("dsx1LineStatusChange", 1, 0, QStringLiteral("Смена состояния ds1: $3=$4, $6=$7"), kept);
    row("linkDown", 1, 0, QStringLiteral("Отключился интерфейс $4"), kept);
    row("linkUp", 1, 0, QStringLiteral("Включился интерфейс $4"), kept);
    row("ethLineStatusChange", 1, 0, QStringLiteral("Смена состояния eth: $3=$4"), kept);
    row("pgs1LineStatusChange", 1, 0, QStringLiteral("Смена состояния pgs1: $3=$4"), kept);
    row("authenticationFailure", 1, 0, QStringLiteral("Ошибка аутентификации."), kept);
    row("coldStart", 1, 0, QStringLiteral("Запуск устройства."), kept);
    row("warmStart", 1, 0, QStringLiteral("Восстановление устройства."), kept);
    row("snmpTrapEnterprise", 1, 0, QStringLiteral("Уведомление snmpTrapEnterprise."), kept);
    // Not in the table: the record stays as it was.
    row("LinkDown", 5, 3, QStringLiteral("keep"), kept);
    // The identifier is compared exactly. Different case, or the trailing blank in the next row,
    // means no match.
    row("ZELVANEQUAXELEVENTPOLLBAD", 5, 3, QStringLiteral("keep"), kept);
    row("linkDown ", 5, 3, QStringLiteral("keep"), kept);
    row("ifMauJabberTrap", 5, 3, QStringLiteral("keep"), kept);
}

void TestEventTypeEntry::builtInDefaults()
{
    QFETCH(QString, identifier);
    QFETCH(int, priority);
    QFETCH(int, policy);
    QFETCH(QString, messageTemplate);
    QFETCH(QStringList, confirms);

    // The numeric OID is the same in every row while the identifier changes. That shows the
    // defaults are looked up by identifier: the coldStart row gets its own text despite this OID.
    EventTypeProperties initial(QStringLiteral("1.3.6.1.6.3.1.1.5.3"), identifier);
    // Priority 5 and policy 3 occur in no row with built-in defaults, so finding them afterwards
    // proves the record was left alone.
    initial.priority = 5;
    initial.loggingPolicy = 3;
    initial.messageTemplate = QStringLiteral("keep");
    initial.identifiersToConfirm = {QStringLiteral("x")};
    initial.beep = true;
    initial.commandLine = QStringLiteral("cmd");
    initial.mailingGroup = QStringLiteral("ops");
    // No call asks for the defaults: building the entry from the record is enough for
    // GetProperties to return them.
    const EventTypeEntry entry(m_model, m_kernel, &initial);

    // Starts blank, so everything compared below must have been written by GetProperties.
    EventTypeProperties got{QString(), QString()};
    entry.GetProperties(&got);
    QCOMPARE(got.priority, priority);
    QCOMPARE(got.loggingPolicy, policy);
    QCOMPARE(got.messageTemplate, messageTemplate);
    QCOMPARE(got.identifiersToConfirm, confirms);
    // Nothing else is touched.
    QCOMPARE(got.identifier, identifier);
    QCOMPARE(got.numericOid, QStringLiteral("1.3.6.1.6.3.1.1.5.3"));
    QVERIFY(got.beep);
    QCOMPARE(got.commandLine, QStringLiteral("cmd"));
    QCOMPARE(got.mailingGroup, QStringLiteral("ops"));
}

void TestEventTypeEntry::resetUnknownKeepsNotifications()
{
    EventTypeProperties initial(QStringLiteral("1.2.3"), QStringLiteral("linkDown"));
    initial.beep = true;
    initial.sendMail = true;
    initial.mailingGroup = QStringLiteral("ops");
    EventTypeEntry entry(m_model, m_kernel, &initial);
    // The entry starts as linkDown. The reset must replace its identity, priority and text but
    // keep how the operator is notified.
    entry.ResetUnknown();

    const EventTypeProperties& got = entry.Properties();
    // Compared with the function and, on the next line, with the literal, so a change of the
    // default identifier can't pass unnoticed.
    QCOMPARE(got.identifier, GetDefaultEventTypeId());
    QCOMPARE(got.identifier, QStringLiteral("default"));
    QVERIFY(got.numericOid.isEmpty());
    // Building the entry as linkDown had given it priority 1, so the 0 comes from the reset.
    QCOMPARE(got.priority, 0);
    QCOMPARE(got.messageTemplate, QStringLiteral("Неизвестное событие"));
    QVERIFY(got.beep);
    QVERIFY(got.sendMail);
    QCOMPARE(got.mailingGroup, QStringLiteral("ops"));
}

void TestEventTypeEntry::setPropertiesModifiedFlag_data()
{
    QTest::addColumn<bool>("markModified");
    QTest::newRow("marked") << true;
    QTest::newRow("not marked") << false;
}

void TestEventTypeEntry::setPropertiesModifiedFlag()
{
    QFETCH(bool, markModified);
    const EventTypeProperties initial(QStringLiteral("1.2.3"), QStringLiteral("coldStart"));
    EventTypeEntry entry(m_model, m_kernel, &initial);
    EventTypeProperties changed(QStringLiteral("1.2.4"), QStringLiteral("other"));
    changed.priority = 4;
    // Building an entry must not mark the model. Without this check the "marked" row could pass
    // for the wrong reason.
    QVERIFY(!m_model->IsModified());
    // The new settings are stored in both rows; the second argument decides only whether the model
    // counts as modified.
    entry.SetProperties(&changed, markModified);
    QCOMPARE(m_model->IsModified(), markModified);
    QCOMPARE(entry.Properties().identifier, QStringLiteral("other"));
    QCOMPARE(entry.Properties().priority, 4);
}

void TestEventTypeEntry::copyKeepsReservedFlags()
{
    EventTypeProperties a(QStringLiteral("1"), QStringLiteral("a"));
    a.reserved1 = true;
    a.reserved2 = true;
    // A blank record has both reserved flags false, so true after the assignment can only come
    // from the copy.
    EventTypeProperties b{QString(), QString()};
    b = a;
    QVERIFY(b.reserved1 && b.reserved2);
}

QTEST_GUILESS_MAIN(TestEventTypeEntry)
#include "tst_eventtypeentry.moc"
