// The device SNMP dialog under the English translation: the dialog, its progress
// windows, the export's file dialog and boxes leave nothing in Russian.
#include "CApparatureDialog.h"
#include "CApparatureSNMPAction.h"
#include "CApparatureSNMPMIBWalkAction.h"
#include "COidBaseModel.h"
#include "FakeSnmp.h"
#include "ModalBoxAnswerer.h"
#include "MorvaskFixture.h"
#include "RussianLeft.h"
#include "TestPaths.h"

#include <QFileDialog>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The OID lies under 1.3.6.1.2.1.1, the root that Open() passes to the dialog; the constructor
// stores a value for it, and the writing row marks it as changed.
const QString SysContact = QStringLiteral("1.3.6.1.2.1.1.4.0");

// The device SNMP dialog over an agent that never answers: each progress window is
// looked at and cancelled as soon as it exists.
struct DialogFixture : MorvaskFixture
{
    DialogFixture()
    {
        // Both the fake agent and the stored value must be in place before Open() hands the kernel
        // to a dialog.
        kernel.snmp = &snmp;
        Store({{SysContact, QStringLiteral("ops")}});
        // The connection has no context object, so it lasts as long as progressWatch, a member of
        // the same fixture as everything the lambda touches.
        QObject::connect(&progressWatch, &QTimer::timeout, [this] {
            if (auto* progress = dialog ? dialog->findChild<QProgressDialog*>() : nullptr) {
                // A cancelled window may still be a child of the dialog at the next tick; this
                // check keeps it from being counted twice.
                if (!progress->wasCanceled()) {
                    progressTexts += RussianLeft::InWindow(progress);
                    ++progressWindows;
                    progress->cancel();
                }
            }
        });
        // Ticks arrive only while some event loop runs, either in a wait of the test or inside the
        // dialog's own calls.
        progressWatch.start(20);
    }

    // Replaces any earlier dialog, starts the reading and spins the event loop for up to 10 s
    // until ReadShown, which is when progressWatch can find and cancel windows. The fixture keeps
    // ownership of the returned dialog.
    CApparatureDialog* Open(bool mibWalk)
    {
        dialog = std::make_unique<CApparatureDialog>(&kernel, Device, nullptr, false, false, mibWalk, false,
                                                     QStringList{QStringLiteral("1.3.6.1.2.1.1")}, true, 0);
        QSignalSpy shown(dialog.get(), &CApparatureDialog::ReadShown);
        dialog->ShowAndRead();
        shown.wait(10000);
        return dialog.get();
    }

    // What the progress windows showed, and a finding when there was none.
    QStringList ProgressFindings()
    {
        // Without this, a progress window that never appeared would give an empty list, which
        // windows() takes as a pass.
        if (progressWindows == 0)
            progressTexts << QStringLiteral("no progress window seen");
        return progressTexts;
    }

    QStringList Boxes() const
    {
        QStringList texts;
        for (const ModalBoxAnswerer::Seen& box : answerer.SeenBoxes())
            texts << box.title << box.text;
        return RussianLeft::InTexts(QStringLiteral("message box"), texts);
    }

    FakeSnmp snmp;
    ModalBoxAnswerer answerer;
    QTimer progressWatch;
    QStringList progressTexts;
    int progressWindows = 0;
    // Declared last, so it is destroyed first, while the fake agent, the answerer and the timer
    // still exist.
    std::unique_ptr<CApparatureDialog> dialog;
};

} // namespace

using Opener = std::function<QStringList(DialogFixture*)>;
// QTest::addColumn and QFETCH carry values by meta type, so the function type has to be declared
// as one.
Q_DECLARE_METATYPE(Opener)

class TestMorvaskEnglish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windows_data();
    void windows();
};

void TestMorvaskEnglish::initTestCase()
{
    // Runs once before the rows, so each dialog is built with the translation already installed.
    QVERIFY(RussianLeft::InstallEnglish());
}

void TestMorvaskEnglish::windows_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("actions") << Opener([](DialogFixture* f) {
        CApparatureSNMPAction read(&f->kernel);
        CApparatureSNMPMIBWalkAction walk(&f->kernel);
        return RussianLeft::InActions({&read, &walk});
    });
    QTest::newRow("dialog and its reading progress") << Opener([](DialogFixture* f) {
        CApparatureDialog* dialog = f->Open(false);
        return RussianLeft::InWindow(dialog) + f->ProgressFindings();
    });
    QTest::newRow("MIB walk progress") << Opener([](DialogFixture* f) {
        f->Open(true);
        return f->ProgressFindings();
    });
    QTest::newRow("writing progress") << Opener([](DialogFixture* f) {
        CApparatureDialog* dialog = f->Open(false);
        // Open() has already counted the reading progress; after the reset only a window seen
        // during the write satisfies ProgressFindings(). The texts gathered so far are kept, so
        // Russian seen while reading is still reported.
        f->progressWindows = 0;
        auto* model = qobject_cast<COidBaseModel*>(dialog->oidTableView->model());
        if (!model)
            return QStringList{QStringLiteral("no model")};
        model->SetChanged(SysContact, true);
        // Nothing spins the event loop between this call and ProgressFindings(), so the progress
        // window has to be seen while slotWrite() is running.
        dialog->slotWrite();
        return f->ProgressFindings();
    });
    QTest::newRow("export file dialog") << Opener([](DialogFixture* f) {
        CApparatureDialog* dialog = f->Open(false);
        // Starts as a finding, so the row fails if the handler is never called.
        QStringList found{QStringLiteral("no file dialog opened")};
        QStringList filters;
        for (int type = 0; type < dialog->exportComboBox->count(); ++type) {
            dialog->exportComboBox->setCurrentIndex(type);
            // Set before slotExport(), because the handler has to act while that call is inside
            // the file dialog. It writes to found and filters by reference, and closing the window
            // lets the export return.
            f->answerer.HandleNextDialog([&](QWidget* window) {
                auto* files = qobject_cast<QFileDialog*>(window);
                found = files ? RussianLeft::InTexts(QStringLiteral("file dialog title"), {files->windowTitle()})
                              : QStringList{QStringLiteral("not a file dialog")};
                if (files)
                    filters += files->nameFilters();
                window->close();
            });
            dialog->slotExport();
        }
        return found + RussianLeft::InTexts(QStringLiteral("file filter"), filters);
    });
    QTest::newRow("export boxes") << Opener([](DialogFixture* f) {
        CApparatureDialog* dialog = f->Open(false);
        // Two boxes are expected: one for the export that can be written and one for the path in a
        // folder this test doesn't create.
        f->answerer.AnswerBoxes(QMessageBox::Ok, 2);
        dialog->ExportToFile(TestPaths::Scratch() + QStringLiteral("/export.txt"));
        // The first box may come after ExportToFile() has returned, so the event loop runs until
        // it is seen, for 10 s at most.
        if (!QTest::qWaitFor([f] { return !f->answerer.SeenBoxes().isEmpty(); }, 10000))
            return QStringList{QStringLiteral("no box after the export")};
        dialog->ExportToFile(TestPaths::Scratch() + QStringLiteral("/missing/export.txt"));
        QStringList found = f->Boxes();
        if (f->answerer.SeenBoxes().size() != 2)
            found << QStringLiteral("%1 boxes shown instead of 2").arg(f->answerer.SeenBoxes().size());
        return found;
    });
}

void TestMorvaskEnglish::windows()
{
    QFETCH(Opener, open);
    // A new fixture for each row, so counts, texts and boxes never carry over. Each opener returns
    // its findings, and an empty list is a pass.
    DialogFixture f;
    const QStringList russian = open(&f);
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestMorvaskEnglish)
#include "tst_morvaskenglish.moc"
