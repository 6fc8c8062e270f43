/*
 * Takes the delegate through the steps a view would: create an editor, load it, change it, write
 * it back. Each data row names an OID, its stored value and an edit, and tells which editor class
 * and text to expect and what the store holds afterwards. A fresh fixture, model and delegate
 * serve each row, so no edit reaches the next one. A separate test covers an index that stands for
 * no OID.
 */
#include "COidDelegate.h"
#include "COidVectorModel.h"
#include "MorvaskFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QString Test(const char* suffix)
{
    return MibFixture::TestOid(QString::fromLatin1(suffix));
}

} // namespace

using Edit = std::function<void(QWidget*)>;
// Lets the edit functions travel through a QVariant test column.
Q_DECLARE_METATYPE(Edit)

class TestMorvaskDelegate : public QObject
{
    Q_OBJECT
private slots:
    void editors_data();
    void editors();
    void noOidGivesLineEdit();
};

void TestMorvaskDelegate::editors_data()
{
    // clang-format off
    QTest::addColumn<QString>("oid");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<QString>("loadedText");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QVariant>("result");

    const Edit none = [](QWidget*) {};
    // The box can show no more than 10 for the stored 500. A delegate that compared the editor
    // with the store would take this for an edit and write 10; 500 has to stay.
    QTest::newRow("range clamps, unchanged writes nothing") << Test("1.1.0") << QVariant(500) << "QSpinBox" << "10" << none
                                                           << false << QVariant(500);
    QTest::newRow("spin box edited") << Test("1.1.0") << QVariant(3) << "QSpinBox" << "3"
                                     << Edit([](QWidget* e) { static_cast<QSpinBox*>(e)->setValue(-4); }) << true
                                     << QVariant(-4);
    // The text changes to x and back to abc: what counts is the final text, not that the editor
    // was touched.
    QTest::newRow("restored text marks nothing") << Test("1.4.0") << QVariant("abc") << "QLineEdit" << "abc"
                                                 << Edit([](QWidget* e) {
                                                        auto* line = static_cast<QLineEdit*>(e);
                                                        line->setText("x");
                                                        line->setText("abc");
                                                    })
                                                 << false << QVariant("abc");
    // 4294967295 is above the largest int, 2147483647, which is as far as a QSpinBox goes, hence a
    // line edit for this type.
    QTest::newRow("unsigned beyond int") << Test("1.2.0") << QVariant(7u) << "QLineEdit" << "7"
                                         << Edit([](QWidget* e) { static_cast<QLineEdit*>(e)->setText("4294967295"); })
                                         << true << QVariant(4294967295u);
    // Typed key by key, because setText() passes by a validator. The first ten digits make
    // 4294967295; the last 0 would go beyond the maximum and is refused. The field is cleared
    // first, or the digits would follow the 7.
    QTest::newRow("unsigned stops at the maximum") << Test("1.2.0") << QVariant(7u) << "QLineEdit" << "7"
                                              << Edit([](QWidget* e) {
                                                     static_cast<QLineEdit*>(e)->clear();
                                                     QTest::keyClicks(e, "42949672950");
                                                 })
                                              << true << QVariant(4294967295u);
    // The number of the enumeration is written, not the position in the list: the entry at index 0
    // stands for 1.
    QTest::newRow("enumeration by number") << Test("1.6.0") << QVariant(5) << "QComboBox" << "blue"
                                           << Edit([](QWidget* e) { static_cast<QComboBox*>(e)->setCurrentIndex(0); })
                                           << true << QVariant(1);
    // No label belongs to 3, so the box shows an empty text, yet choosing an entry still works:
    // index 1 writes 2.
    QTest::newRow("enumeration without label") << Test("1.6.0") << QVariant(3) << "QComboBox" << ""
                                               << Edit([](QWidget* e) { static_cast<QComboBox*>(e)->setCurrentIndex(1); })
                                               << true << QVariant(2);
    // Selecting all makes the first key replace the a; of the twenty typed letters sixteen are
    // kept.
    QTest::newRow("length limit") << Test("1.20.1.2.1") << QVariant("a") << "QLineEdit" << "a"
                                  << Edit([](QWidget* e) {
                                         auto* line = static_cast<QLineEdit*>(e);
                                         line->selectAll();
                                         QTest::keyClicks(line, QString(20, 'z'));
                                     })
                                  << true << QVariant(QString(16, 'z'));
    // The x at the end does not reach the store, even though setText() put it in.
    QTest::newRow("ip address mask") << Test("1.5.0") << QVariant("10.1.2.3") << "QLineEdit" << "10.1.2.3"
                                     << Edit([](QWidget* e) {
                                            auto* line = static_cast<QLineEdit*>(e);
                                            line->setText("192.168.0.1x");
                                        })
                                     << true << QVariant("192.168.0.1");
    QTest::newRow("object identifier as typed") << Test("1.8.0") << QVariant("1.3") << "QLineEdit" << "1.3"
                                                << Edit([](QWidget* e) { static_cast<QLineEdit*>(e)->setText("1.3.6"); })
                                                << true << QVariant("1.3.6");
    // clang-format on
}

void TestMorvaskDelegate::editors()
{
    QFETCH(QString, oid);
    QFETCH(QVariant, stored);
    QFETCH(QString, editorClass);
    QFETCH(QString, loadedText);
    QFETCH(Edit, edit);
    QFETCH(bool, marked);
    QFETCH(QVariant, result);

    MorvaskFixture f;
    // Stored before the model is built, as its first row is expected to hold the OID straight
    // after construction.
    f.Store({{oid, stored}});
    COidVectorModel model(&f.kernel, f.Device, true, false, nullptr);
    QCOMPARE(model.OidAt(0), oid);
    COidDelegate delegate(&f.kernel, f.Device);
    QSignalSpy changed(&delegate, &COidDelegate::dataChanged);
    // Declared before the editor, so that the editor is deleted first and leaves its parent; the
    // other way round both would delete it.
    QWidget parent;
    const QModelIndex index = model.index(0, 1);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
    // Compares the exact class name, which also makes the unchecked casts in the edit functions
    // and below valid.
    QCOMPARE(editor->metaObject()->className(), editorClass.toLatin1());
    QCOMPARE(editor->parent(), &parent);
    delegate.setEditorData(editor.get(), index);
    // Each kind of editor gives its shown text through a different call; what is neither a spin
    // box nor a combo box is taken as a line edit.
    const QString text = qobject_cast<QSpinBox*>(editor.get())    ? static_cast<QSpinBox*>(editor.get())->text()
                         : qobject_cast<QComboBox*>(editor.get()) ? static_cast<QComboBox*>(editor.get())->currentText()
                                                                  : static_cast<QLineEdit*>(editor.get())->text();
    QCOMPARE(text, loadedText);
    edit(editor.get());
    delegate.setModelData(editor.get(), &model, index);
    QCOMPARE(model.data(index, Qt::UserRole).toBool(), marked);
    // One signal for a real change, none for an unchanged value, in step with the model's mark.
    QCOMPARE(changed.size(), marked ? 1 : 0);
    // Read from the registry and not from the model, to show that the value got as far as the
    // device.
    QCOMPARE(f.items.Properties(f.Device).value(oid), result);
}

// With an invalid index there is no type to choose an editor by: a plain line edit comes back, and
// loading it leaves it empty.
void TestMorvaskDelegate::noOidGivesLineEdit()
{
    MorvaskFixture f;
    COidDelegate delegate(&f.kernel, f.Device);
    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()));
    QVERIFY(qobject_cast<QLineEdit*>(editor.get()));
    delegate.setEditorData(editor.get(), QModelIndex());
    QCOMPARE(static_cast<QLineEdit*>(editor.get())->text(), QString());
}

QTEST_MAIN(TestMorvaskDelegate)
#include "tst_morvaskdelegate.moc"
