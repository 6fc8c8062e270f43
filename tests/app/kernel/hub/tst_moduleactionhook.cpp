/*
 * Runs RunModuleActionHook on two actions, with each combination of them having marked its context
 * as changed, and checks the count returned, the debug box and the effect on both actions. The
 * data rows give the two flags and the expected box text, empty when exactly one action fired. The
 * flags are set before the hook runs, and the hook must clear them.
 */
#include "CBaseAction.h"
#include "FakeKernel.h"
#include "ModalBoxAnswerer.h"
#include "ModuleActionHook.h"

#include <QWidget>
#include <QtTest>

namespace {

class CountingAction : public CBaseAction
{
public:
    explicit CountingAction(IKernel* kernel)
        : CBaseAction(kernel)
    {
    }
    // Counting the calls shows which actions the hook told about the change.
    void OnContextChanged() override { ++contextChanged; }
    bool IsEnabledForRole(int) override { return true; }

    int contextChanged = 0;
};

} // namespace

class TestModuleActionHook : public QObject
{
    Q_OBJECT
private slots:
    void twoActions_data();
    void twoActions();
};

void TestModuleActionHook::twoActions_data()
{
    // clang-format off
    QTest::addColumn<bool>("firstFired");
    QTest::addColumn<bool>("secondFired");
    QTest::addColumn<QString>("box");

    QTest::newRow("first fired") << true << false << QString();
    QTest::newRow("second fired") << false << true << QString();
    QTest::newRow("none fired")
        << false << false
        << QStringLiteral("Нет действий с изменившимся состоянием.\n"
                          "Проверьте метод OnExecute() последнего созданного действия,\n"
                          "экспортируемого подключаемым модулем: он должен содержать\n"
                          "вызов \"SetContextChangedState()\".");
    QTest::newRow("both fired")
        << true << true
        << QStringLiteral("2 действий с изменившимся состоянием\n(должно быть только одно).");
    // clang-format on
}

void TestModuleActionHook::twoActions()
{
    QFETCH(bool, firstFired);
    QFETCH(bool, secondFired);
    QFETCH(QString, box);

    QWidget window;
    FakeKernel kernel;
    kernel.mainWindow = &window;
    auto* first = new CountingAction(&kernel);
    auto* second = new CountingAction(&kernel);
    // The action takes the kernel's main window as its parent, so the window deletes both actions
    // at the end of the test.
    QCOMPARE(first->parent(), &window);
    if (firstFired)
        first->SetContextChangedState();
    if (secondFired)
        second->SetContextChangedState();

    ModalBoxAnswerer answerer;
    // The box is modal, so its answer has to be arranged before the hook is called.
    if (!box.isEmpty())
        answerer.AnswerBoxes(QMessageBox::Ok);
    const int fired = RunModuleActionHook(&window, {first, second});

    QCOMPARE(fired, int(firstFired) + int(secondFired));
    QVERIFY(!first->IsContextChanged());
    QVERIFY(!second->IsContextChanged());
    // An action that fired is not told of the change; one that did not is told once. In the "first
    // fired" row the counts are 0 and 1, with both fired 0 and 0, with none 1 and 1.
    QCOMPARE(first->contextChanged, firstFired ? 0 : 1);
    QCOMPARE(second->contextChanged, secondFired ? 0 : 1);
    if (box.isEmpty()) {
        QVERIFY(answerer.SeenBoxes().isEmpty());
    } else {
        QCOMPARE(answerer.SeenBoxes().size(), 1);
        QCOMPARE(answerer.SeenBoxes().at(0).title, QStringLiteral("DEBUG: OnUpdateActionUserProperties"));
        QCOMPARE(answerer.SeenBoxes().at(0).text, box);
    }
}

QTEST_MAIN(TestModuleActionHook)
#include "tst_moduleactionhook.moc"
