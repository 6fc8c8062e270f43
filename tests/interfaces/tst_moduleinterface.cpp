/*
 * Loads a probe plugin from the staged module folder and checks that program and plugin agree at
 * their binary border. The library opened in initTestCase is shared by the other tests, which look
 * up symbols in it by name. One test creates and ends a module; another has both sides describe
 * the same records and compares sizes and field offsets.
 */
#include "IModule.h"
#include "ModuleParams.h"
#include "RecordLayout.h"

#include <QLibrary>
#include <QtTest>

class TestModuleInterface : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void createModuleObjectResolves();
    void hiddenSymbols();
    void recordLayout_data();
    void recordLayout();

private:
    QString m_pluginPath;
    QLibrary m_library;
};

void TestModuleInterface::initTestCase()
{
    // No suffix is given, because QLibrary tries the platform's own.
    m_pluginPath = qEnvironmentVariable("QUAXEL_TEST_STAGE_DIR") + QStringLiteral("/Modules/Optional/tst_probe_plugin");
    m_library.setFileName(m_pluginPath);
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
}

void TestModuleInterface::createModuleObjectResolves()
{
    using CreateFn = IModule* (*)(const ModuleParams*);
    auto create = reinterpret_cast<CreateFn>(m_library.resolve("CreateModuleObject"));
    QVERIFY(create);
    ModuleParams params;
    params.libraryPath = m_library.fileName();
    IModule* module = create(&params);
    QVERIFY(module);
    QList<ActionDesc> actions;
    module->GetActions(&actions);
    QVERIFY(actions.isEmpty());
    module->Shutdown();
    delete module;
}

// The name is asked for in its mangled form, since that is how the library would export a C++
// function.
void TestModuleInterface::hiddenSymbols()
{
    // Only the extern "C" entry points are visible; the record helpers stay private.
    QVERIFY(!m_library.resolve("_Z16FillRecordLayoutPKcP12RecordLayout"));
}

void TestModuleInterface::recordLayout_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("ItemParams") << QByteArray("ItemParams");
    QTest::newRow("EventTypeProperties") << QByteArray("EventTypeProperties");
    QTest::newRow("SendMailParams") << QByteArray("SendMailParams");
}

void TestModuleInterface::recordLayout()
{
    QFETCH(QByteArray, record);
    using ProbeFn = void (*)(const char*, RecordLayout*);
    auto probe = reinterpret_cast<ProbeFn>(m_library.resolve("ProbeRecordLayout"));
    QVERIFY(probe);

    RecordLayout inProgram;
    FillRecordLayout(record.constData(), &inProgram);
    RecordLayout inPlugin;
    probe(record.constData(), &inPlugin);

    // Guards against two empty layouts agreeing with each other.
    QVERIFY(inProgram.size > 0);
    QCOMPARE(inPlugin.size, inProgram.size);
    // Checked before the loop, which indexes both offset arrays by the program's count.
    QCOMPARE(inPlugin.fieldCount, inProgram.fieldCount);
    for (int i = 0; i < inProgram.fieldCount; ++i) {
        QCOMPARE(inPlugin.offsets[i], inProgram.offsets[i]);
        if (i > 0)
            QVERIFY2(inProgram.offsets[i] > inProgram.offsets[i - 1], "fields out of declared order");
    }
}

QTEST_GUILESS_MAIN(TestModuleInterface)
#include "tst_moduleinterface.moc"
