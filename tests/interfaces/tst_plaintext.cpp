// Texts from files, devices and servers shown through tool tips, message boxes and
// progress labels: never taken for markup, so no image of theirs is ever loaded.
#include "HostileText.h"
#include "ModalBoxAnswerer.h"
#include "PlainMessageBox.h"
#include "PlainProgressLabel.h"
#include "PlainToolTip.h"

#include <QLabel>
#include <QProgressDialog>
#include <QToolTip>
#include <QtTest>

#include <functional>

namespace {

// Shows the text the way one kind of widget does and gives what the operator reads.
using ShowText = std::function<QString(const QString&)>;

QString ShowToolTip(const QString& text)
{
    QWidget anchor;
    anchor.show();
    QToolTip::showText(anchor.mapToGlobal(QPoint(1, 1)), PlainToolTip(text), &anchor);
    if (!QToolTip::isVisible())
        return QStringLiteral("(no tool tip)");
    const QString shown = HostileText::Shown(QToolTip::text());
    QToolTip::hideText();
    return shown;
}

QString ShowMessageBox(const QString& text)
{
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    PlainMessageBox::Show(nullptr, QMessageBox::Warning, QStringLiteral("title"), text);
    if (answerer.SeenBoxes().size() != 1)
        return QStringLiteral("(no box)");
    const ModalBoxAnswerer::Seen& seen = answerer.SeenBoxes().first();
    return seen.textFormat == Qt::PlainText ? seen.text : HostileText::Shown(seen.text);
}

QString ShowProgressLabel(const QString& text)
{
    QProgressDialog dialog;
    PlainProgressLabel(&dialog);
    dialog.setLabelText(text);
    dialog.show();
    const QLabel* label = dialog.findChild<QLabel*>();
    if (!label || !label->isVisible())
        return QStringLiteral("(no label)");
    return label->textFormat() == Qt::PlainText ? label->text() : HostileText::Shown(label->text());
}

} // namespace

Q_DECLARE_METATYPE(ShowText)

class TestPlainText : public QObject
{
    Q_OBJECT
private slots:
    void shownAsText_data();
    void shownAsText();
    void emptyToolTipStaysEmpty();
};

void TestPlainText::shownAsText_data()
{
    QTest::addColumn<ShowText>("show");
    QTest::newRow("tool tip") << ShowText(ShowToolTip);
    QTest::newRow("message box") << ShowText(ShowMessageBox);
    QTest::newRow("progress label") << ShowText(ShowProgressLabel);
}

void TestPlainText::shownAsText()
{
    QFETCH(ShowText, show);
    HostileText hostile;
    QVERIFY(hostile.IsValid());
    // Spaces and entities kept; the last text, without "<", is one that escaping alone
    // would show as its escaped form.
    const QStringList texts = hostile.Texts(QStringLiteral("core-router  a &amp; b &lt;"))
                              << QStringLiteral("a &amp; b");
    for (const QString& text : texts) {
        const QString shown = show(text);
        QVERIFY2(!hostile.PipeOpened(), qPrintable(text));
        QCOMPARE(shown, text);
    }
}

void TestPlainText::emptyToolTipStaysEmpty()
{
    // An empty tool tip is none at all: a name shown whole needs none.
    QVERIFY(PlainToolTip(QString()).isEmpty());
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
