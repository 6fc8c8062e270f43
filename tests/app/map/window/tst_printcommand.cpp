// The main window's print command: the empty-map message, the printing dialog, and the
// printing choices read before the dialog and written back after it.
#include "CMainWindow.h"
#include "IItemsContainer.h"
#include "ItemParams.h"
#include "LoginAnswer.h"
#include "ModalBoxAnswerer.h"
#include "ProgramSettingsFixture.h"
#include "UserFileFixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

class tst_printcommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ProgramSettingsFixture::Prepare(); }

    void printFromTheWindow()
    {
        // The second entry supplies the name "senior" and the word "p3" that answer the login
        // dialog below.
        UserFileFixture::Create(QStringLiteral("print"), {QStringLiteral("guest::1"), QStringLiteral("senior:p3:3"),
                                                          QStringLiteral("root:p5:5")});
        ModalBoxAnswerer answerer;
        CMainWindow window;
        window.UpdateActionsForRole();
        QVERIFY(!window.PrintAction->isEnabled());
        // The answer has to be waiting before OnLogin is called, because a modal dialog holds the
        // caller until it is closed.
        answerer.HandleNextDialog(LoginAnswer(QStringLiteral("senior"), QStringLiteral("p3")));
        window.OnLogin();
        QVERIFY(window.PrintAction->isEnabled());

        answerer.AnswerBoxes(QMessageBox::Ok);
        window.PrintAction->trigger();
        QCOMPARE(answerer.SeenBoxes().size(), 1);
        QCOMPARE(answerer.SeenBoxes().first().title, QStringLiteral("Печать"));
        QCOMPARE(answerer.SeenBoxes().first().text, QStringLiteral("Текущая схема пуста."));

        IItemsContainer* items = window.GetKernel()->GetItemsContainer();
        ItemParams params;
        // One item under the root is enough to get past the empty-map message, so the next trigger
        // reaches the dialog.
        items->InitItemParams(&params, 1);
        params.name = QStringLiteral("dev");
        items->CreateItem(items->GetRootItem(), &params, true, true);

        // Stored choices are read (and clamped) when the command starts...
        QSettings().setValue(QStringLiteral("Printing/AspectRatio"), 0.05);
        int shownPercent = 0;
        QString shownDialog;
        // The handler runs while trigger() is still waiting, so it can fill these locals by
        // reference. The percent is read before anything is changed, which makes it the value the
        // dialog opened with.
        answerer.HandleNextDialog([&shownPercent, &shownDialog](QWidget* dialog) {
            shownDialog = dialog->objectName();
            shownPercent = dialog->findChild<QSpinBox*>(QStringLiteral("m_Spin_AspectRatio"))->value();
            dialog->findChild<QRadioButton*>(QStringLiteral("m_Radio_PageCounts"))->setChecked(true);
            dialog->findChild<QSpinBox*>(QStringLiteral("m_Spin_PagesX"))->setValue(3);
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        });
        window.PrintAction->trigger();
        QCOMPARE(shownDialog, QStringLiteral("Dialog_Printing"));
        // The stored 0.05 is raised to the lower limit 0.1, which the spin box shows as 10
        // percent.
        QCOMPARE(shownPercent, 10);

        // ...and written back when it ends, also when nothing was printed.
        const QSettings settings;
        // Paging 2 is what the page-counts radio button stands for.
        QCOMPARE(settings.value(QStringLiteral("Printing/Paging")).toInt(), 2);
        QCOMPARE(settings.value(QStringLiteral("Printing/PagesX")).toInt(), 3);
        // The clamped 0.1 replaces the 0.05 stored above, although the handler left the percent
        // alone.
        QCOMPARE(settings.value(QStringLiteral("Printing/AspectRatio")).toDouble(), 0.1);
        // Still the one box from the empty map: the second command showed no message.
        QCOMPARE(answerer.SeenBoxes().size(), 1);
    }
};

QTEST_MAIN(tst_printcommand)
#include "tst_printcommand.moc"
