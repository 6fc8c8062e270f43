// End to end: the real kernel and main window load the events log plug-in from the
// program folder; a raised event of a device on the map is logged and colours the
// device's frame, and confirming it returns the frame to its resting colour.
#include "CItem.h"
#include "CMainWindow.h"
#include "IEventTypes.h"
#include "IItemsContainer.h"
#include "ModalBoxAnswerer.h"
#include "StagedProgram.h"

#include <QAbstractItemView>
#include <QtTest>

#include <memory>

class TestChrondaEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void raisedEventColoursTheDevice();
};

void TestChrondaEndToEnd::raisedEventColoursTheDevice()
{
    // The program folder gets only this plug-in and must exist before the program is started from
    // it.
    QVERIFY(!StagedProgram::MakeFolder(QStringLiteral("e2e"), {QStringLiteral("Chronda.so")}).isEmpty());

    // Handed to the start-up so that it can answer modal boxes, which would otherwise block the
    // test.
    ModalBoxAnswerer answerer;
    auto window = StagedProgram::StartAsRoot(&answerer);
    IKernel* kernel = window->GetKernel();
    QCOMPARE(kernel->GetUserRole(), 5);

    IItemsContainer* items = kernel->GetItemsContainer();
    ItemParams params;
    items->InitItemParams(&params, 1);
    params.name = QStringLiteral("edge-1");
    params.address = QHostAddress(QStringLiteral("127.0.0.1"));
    items->CreateItem(items->GetRootItem(), &params, true, true);
    IItem* root = items->GetRootItem();
    // The new device is taken to be the root's last child, as it was created just before.
    auto* device = static_cast<CItem*>(root->GetChild(root->GetChildCount() - 1));
    const quint64 uid = device->GetUID();
    // Read before the event is raised; the end of the test compares with it.
    const QColor resting = device->GetStateColour();

    QAbstractItemView* current = StagedProgram::PageView(window.get(), QStringLiteral("Текущие события"));
    QVERIFY(current);
    // The page must start empty, so that row 0 below can only be the raised event.
    QCOMPARE(current->model()->rowCount(), 0);

    kernel->RaiseEvent(QStringLiteral("zelvaneQuaxelEventSnmpGetTimeout"), {}, uid,
                       QHostAddress(QStringLiteral("127.0.0.1")), false);
    // Retries while the event loop runs, because the row need not be there when RaiseEvent
    // returns.
    QTRY_COMPARE(current->model()->rowCount(), 1);
    EventTypeProperties type{QString(), QString()};
    // If the event has no properties of its own, the second lookup fills in those of "default".
    // Either way type.priority gives the expected frame colour.
    QVERIFY(kernel->GetEventTypes()->GetEventTypeProperties(QStringLiteral("zelvaneQuaxelEventSnmpGetTimeout"), &type)
            || kernel->GetEventTypes()->GetEventTypeProperties(QStringLiteral("default"), &type));
    QTRY_COMPARE(device->GetStateColour(), kernel->GetPriorityProperties(type.priority).itemColour);
    // Without this check the test would also pass if the priority's colour were the same as the
    // resting one.
    QVERIFY(device->GetStateColour() != resting);

    // The confirmation works on the selected rows, so the row is selected before the action is
    // checked and triggered.
    current->selectionModel()->select(current->model()->index(0, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QAction* confirm = nullptr;
    for (QAction* action : current->actions())
        if (action->objectName() == QStringLiteral("confirmAction"))
            confirm = action;
    QVERIFY(confirm);
    QVERIFY(confirm->isEnabled());
    confirm->trigger();
    // A confirmed row leaves the current events, and with no unconfirmed event left the device
    // goes back to its resting colour.
    QTRY_COMPARE(current->model()->rowCount(), 0);
    QTRY_COMPARE(device->GetStateColour(), resting);
    // Confirming does not delete: the history page still has the row.
    QCOMPARE(StagedProgram::PageView(window.get(), QStringLiteral("История событий"))->model()->rowCount(), 1);
}

QTEST_MAIN(TestChrondaEndToEnd)
#include "tst_chrondaendtoend.moc"
