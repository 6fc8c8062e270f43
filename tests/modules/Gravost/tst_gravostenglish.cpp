// The device catalogue under the English translation: nothing of it is left in Russian.
#include "CAddGravostAction.h"
#include "CGravostDialog.h"
#include "GravostFixture.h"
#include "ModalBoxAnswerer.h"
#include "RussianLeft.h"

#include <QtTest>

#include <functional>

using Opener = std::function<QStringList(GravostFixture*)>;
// Registers the function type with QVariant, so that a test data column can hold it and QFETCH can
// hand it back.
Q_DECLARE_METATYPE(Opener)

namespace {

// Both the title and the text of every seen box are checked, so a Russian title over an English
// text is found too.
QStringList Boxes(const ModalBoxAnswerer& answerer)
{
    QStringList texts;
    for (const ModalBoxAnswerer::Seen& box : answerer.SeenBoxes())
        texts << box.title << box.text;
    return RussianLeft::InTexts(QStringLiteral("message box"), texts);
}

} // namespace

class TestGravostEnglish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windows_data();
    void windows();
};

void TestGravostEnglish::initTestCase()
{
    // Runs once before the rows, so each action and dialog is built with English already
    // installed; a failure here keeps the rows from running.
    QVERIFY(RussianLeft::InstallEnglish());
}

void TestGravostEnglish::windows_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("action") << Opener([](GravostFixture* f) {
        CAddGravostAction action(&f->kernel);
        return RussianLeft::InActions({&action});
    });
    QTest::newRow("catalogue dialog with every model") << Opener([](GravostFixture* f) {
        CGravostDialog dialog(&f->kernel, &f->mainWindow);
        dialog.show();
        QStringList found = RussianLeft::InWindow(&dialog);
        // With no models listed, the search for Russian text would pass without having looked at
        // one.
        if (dialog.modelCombo->count() == 0)
            found << QStringLiteral("the catalogue is empty");
        return found;
    });
    QTest::newRow("input errors") << Opener([](GravostFixture* f) {
        CGravostDialog dialog(&f->kernel, &f->mainWindow);
        ModalBoxAnswerer answerer;
        // Set before the slots run, as a modal box blocks its caller until answered. Two are
        // expected: one for the empty name, one for the address whose first number, 300, is above
        // 255.
        answerer.AnswerBoxes(QMessageBox::Ok, 2);
        dialog.nameLineEdit->clear();
        dialog.slotAddApparature();
        dialog.nameLineEdit->setText(QStringLiteral("core"));
        dialog.ipLineEdit->setText(QStringLiteral("300.1.1.1"));
        dialog.slotAddApparature();
        QStringList found = Boxes(answerer);
        // A box that never appeared leaves no Russian text either, so the count is checked as
        // well.
        if (answerer.SeenBoxes().size() != 2)
            found << QStringLiteral("%1 boxes shown instead of 2").arg(answerer.SeenBoxes().size());
        return found;
    });
}

void TestGravostEnglish::windows()
{
    QFETCH(Opener, open);
    GravostFixture f;
    const QStringList russian = open(&f);
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestGravostEnglish)
#include "tst_gravostenglish.moc"
