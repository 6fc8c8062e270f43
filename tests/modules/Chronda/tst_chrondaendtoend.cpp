// End to end: the real kernel and main window load the events log plug-in from the
// program folder; a raised event of a device on the map is logged and colours the
// device's frame, and confirming it returns the frame to its resting colour.
#include "CItem.h"
#include "CMainWindow.h"
#include "IEventTypes.h"
#include "IItemsContainer.h"
#include "ModalBoxAnswerer.h"
#include "UserFileFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

QAbstractItemView* PageView(CMainWindow* window, const QString& title)
{
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("bottomTabWidget"));
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        if (tabs->tabText(i) != title)
            continue;
        QWidget* page = tabs->widget(i);
        if (auto* view = qobject_cast<QAbstractItemView*>(page))
            return view;
        return page->findChild<QAbstractItemView*>();
    }
    return nullptr;
}

} // namespace

class TestChrondaEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void raisedEventColoursTheDevice();
};

void TestChrondaEndToEnd::raisedEventColoursTheDevice()
{
    const QString folder = UserFileFixture::Create(QStringLiteral("e2e"),
                                                   {QStringLiteral("guest::1"), QStringLiteral("root:p5:5")});
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Modules/Optional")));
    QVERIFY(QFile::copy(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/Chronda.so"),
                        folder + QStringLiteral("/Modules/Optional/Chronda.so")));

    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok, 4);
    auto window = std::make_unique<CMainWindow>();
    window->UpdateActionsForRole();
    answerer.HandleNextDialog([](QWidget* dialog) {
        dialog->findChild<QComboBox*>(QStringLiteral("loginCombo"))->setCurrentText(QStringLiteral("root"));
        dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(QStringLiteral("p5"));
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    window->OnLogin();
    IKernel* kernel = window->GetKernel();
    QCOMPARE(kernel->GetUserRole(), 5);

    IItemsContainer* items = kernel->GetItemsContainer();
    ItemParams params;
    items->InitItemParams(&params, 1);
    params.name = QStringLiteral("edge-1");
    params.address = QHostAddress(QStringLiteral("127.0.0.1"));
    items->CreateItem(items->GetRootItem(), &params, true, true);
    IItem* root = items->GetRootItem();
    auto* device = static_cast<CItem*>(root->GetChild(root->GetChildCount() - 1));
    const quint64 uid = device->GetUID();
    const QColor resting = device->GetStateColour();

    QAbstractItemView* current = PageView(window.get(), QStringLiteral("Текущие события"));
    QVERIFY(current);
    QCOMPARE(current->model()->rowCount(), 0);

    kernel->RaiseEvent(QStringLiteral("zelvaneQuaxelEventSnmpGetTimeout"), {}, uid,
                       QHostAddress(QStringLiteral("127.0.0.1")), false);
    QTRY_COMPARE(current->model()->rowCount(), 1);
    EventTypeProperties type{QString(), QString()};
    QVERIFY(kernel->GetEventTypes()->GetEventTypeProperties(QStringLiteral("zelvaneQuaxelEventSnmpGetTimeout"), &type)
            || kernel->GetEventTypes()->GetEventTypeProperties(QStringLiteral("default"), &type));
    QTRY_COMPARE(device->GetStateColour(), kernel->GetPriorityProperties(type.priority).itemColour);
    QVERIFY(device->GetStateColour() != resting);

    current->selectionModel()->select(current->model()->index(0, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QAction* confirm = nullptr;
    for (QAction* action : current->actions())
        if (action->objectName() == QStringLiteral("confirmAction"))
            confirm = action;
    QVERIFY(confirm);
    QVERIFY(confirm->isEnabled());
    confirm->trigger();
    QTRY_COMPARE(current->model()->rowCount(), 0);
    QTRY_COMPARE(device->GetStateColour(), resting);
    QCOMPARE(PageView(window.get(), QStringLiteral("История событий"))->model()->rowCount(), 1);
}

QTEST_MAIN(TestChrondaEndToEnd)
#include "tst_chrondaendtoend.moc"
