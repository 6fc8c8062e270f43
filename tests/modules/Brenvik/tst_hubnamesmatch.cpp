// The hub-names table's rows matched against a device's values, apart from the view.
#include "HubnamesMatch.h"

#include <QtTest>

// The rows column stores this list in a QVariant, which QFETCH later unpacks, so the list has to
// be a known metatype.
Q_DECLARE_METATYPE(QList<HubnameEntry>)

namespace {

// The device's values of the variable references it can read, "number|name".
using Variables = QMap<QString, QString>;

// One device id in two spellings. Both are handed to the matcher as the start value of each case,
// so a row may match by number or by name.
const QString Cisco = QStringLiteral("1.3.6.1.4.1.9.1.122");
const QString CiscoName = QStringLiteral("enterprises.9.1.122");

} // namespace

class TestHubnamesMatch : public QObject
{
    Q_OBJECT
private slots:
    void findDefinitionFile_data();
    void findDefinitionFile();
};

void TestHubnamesMatch::findDefinitionFile_data()
{
    QTest::addColumn<QList<HubnameEntry>>("rows");
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QString>("file");
    // The reference whose read failed, or null when none did.
    QTest::addColumn<QString>("unread");
    // The references asked of the reader, in order, including one whose read failed.
    QTest::addColumn<QStringList>("reads");

    using Rows = QList<HubnameEntry>;
    const Variables none;
    // clang-format off
    QTest::newRow("empty table") << Rows{} << none << "" << QString() << QStringList();
    QTest::newRow("equal number") << Rows{{Cisco, "right.bit"}} << none << "right.bit" << QString() << QStringList();
    QTest::newRow("equal name") << Rows{{CiscoName, "named.bit"}} << none << "named.bit" << QString() << QStringList();
    // Without a star the id must equal the whole number or name; being the start of
    // 1.3.6.1.4.1.9.1.122 is not enough.
    QTest::newRow("prefix without star") << Rows{{"1.3.6.1.4.1.9.1", "wrong.bit"}} << none << "" << QString() << QStringList();
    QTest::newRow("star pattern") << Rows{{"1.3.6.1.4.1.9.*", "cisco.bit"}} << none << "cisco.bit" << QString() << QStringList();
    // A star pattern is searched for, not anchored: this one begins in the middle of the device's
    // number.
    QTest::newRow("star pattern found anywhere") << Rows{{"6.1.4.1.9.1.*", "cisco.bit"}} << none << "cisco.bit" << QString() << QStringList();
    // The star makes the id a regular expression, so the caret and the escaped dots count. Only
    // the name begins with "enterprises".
    QTest::newRow("star pattern on the name") << Rows{{"^enterprises\\.9\\..*", "cisco.bit"}} << none << "cisco.bit" << QString() << QStringList();
    QTest::newRow("star pattern without match") << Rows{{"1.3.6.1.4.1.11.*", "hp.bit"}} << none << "" << QString() << QStringList();
    QTest::newRow("blanks around the id") << Rows{{"  " + Cisco + " ", "right.bit"}} << none << "right.bit" << QString() << QStringList();
    QTest::newRow("quoted id") << Rows{{"\"" + Cisco + "\"", "right.bit"}} << none << "right.bit" << QString() << QStringList();
    // Two leading dashes switch a row off, so the later pattern decides although the first id
    // equals the number.
    QTest::newRow("disabled row") << Rows{{"--" + Cisco, "wrong.bit"}, {"1.3.6.1.4.1.9.*", "right.bit"}} << none << "right.bit" << QString() << QStringList();
    // Row order decides, not exactness: the equal id in the second row is never reached.
    QTest::newRow("first definition file wins") << Rows{{"1.3.6.1.4.1.9.*", "right.bit"}, {Cisco, "wrong.bit"}} << none << "right.bit" << QString() << QStringList();
    // A matching row that names a .hub file does not end the search; the next matching row is
    // taken.
    QTest::newRow("hub file passed over") << Rows{{"1.3.6.1.4.1.9.*", "chassis.hub"}, {"1.3.6.1.4.1.9.*", "right.bit"}} << none << "right.bit" << QString() << QStringList();
    QTest::newRow("backslashes") << Rows{{Cisco, "sub\\dir\\CASE.bit"}} << none << "sub/dir/CASE.bit" << QString() << QStringList();
    // An empty file cell is taken as a variable reference. The reader is asked for "" and fails,
    // so the expected unread is empty but not null.
    QTest::newRow("no file on a matching row") << Rows{{Cisco, ""}} << none << "" << QStringLiteral("") << QStringList{""};
    // Row 0 matches the number and leads to a read. From then on "Linux box" is matched instead,
    // so row 1 no longer fits and row 2 gives linux.bit.
    QTest::newRow("variable row chains")
        << Rows{{"1.3.6.1.4.1.9.*", "sysDescr.0"}, {"1.3.6.1.4.1.9.*", "wrong.bit"}, {"Linux.*", "linux.bit"}}
        << Variables{{"sysDescr.0", "Linux box|Linux box"}} << "linux.bit" << QString() << QStringList{"sysDescr.0"};
    // The search goes on below the variable row. Row 0 would fit "Linux box", but it was passed
    // while the number was still being matched.
    QTest::newRow("rows before the variable row are not matched again")
        << Rows{{"Linux.*", "early.bit"}, {Cisco, "sysDescr.0"}, {"Linux.*", "linux.bit"}}
        << Variables{{"sysDescr.0", "Linux box|Linux box"}} << "linux.bit" << QString() << QStringList{"sysDescr.0"};
    // A failed read ends the search without a file and reports the reference.
    QTest::newRow("variable row without value")
        << Rows{{"1.3.6.1.4.1.9.*", "sysDescr.0"}, {"Linux.*", "linux.bit"}}
        << none << "" << "sysDescr.0" << QStringList{"sysDescr.0"};
    // The value read has two forms, number 6 and name ethernetCsmacd; the second row has no star
    // and equals the name.
    QTest::newRow("variable name matched")
        << Rows{{Cisco, "ifType.1"}, {"ethernetCsmacd", "ether.bit"}}
        << Variables{{"ifType.1", "6|ethernetCsmacd"}} << "ether.bit" << QString() << QStringList{"ifType.1"};
    // clang-format on
}

void TestHubnamesMatch::findDefinitionFile()
{
    QFETCH(QList<HubnameEntry>, rows);
    QFETCH(Variables, variables);
    QStringList reads;
    // Plays the device. The reference is noted before the lookup, so failed reads are listed as
    // well.
    const auto read = [&](const QString& reference, HubnamesMatch::Value* value) {
        reads.append(reference);
        const auto found = variables.constFind(reference);
        if (found == variables.constEnd())
            return false;
        value->number = found->section(u'|', 0, 0);
        // Takes everything after the first bar, so a name may itself contain bars.
        value->name = found->section(u'|', 1);
        return true;
    };
    const HubnamesMatch::Outcome outcome = HubnamesMatch::FindDefinitionFile(rows, {Cisco, CiscoName}, read);
    QTEST(outcome.file, "file");
    QFETCH(QString, unread);
    // Null means that no read failed, while an empty string means that the read of an empty
    // reference failed. Testing with isEmpty() would mix up the two.
    QCOMPARE(outcome.readFailed, !unread.isNull());
    QCOMPARE(outcome.unread, unread.isNull() ? QString() : unread);
    QTEST(reads, "reads");
}

QTEST_MAIN(TestHubnamesMatch)
#include "tst_hubnamesmatch.moc"
