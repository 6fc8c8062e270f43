// The configuration file on its own: every field survives a write and a read, secrets
// never reach the bytes, and a damaged file is refused whole with a clear message.
#include "ConfigDocumentReader.h"
#include "ConfigFileFormat.h"
#include "ConfigSamples.h"
#include "ConfigSecrets.h"
#include "ConfigStorage.h"
#include "SecretStore.h"
#include "TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

namespace {

using Edit = std::function<void(QJsonObject&)>;

// The file the sample's secrets entry was saved for.
const QString File = QStringLiteral("/srv/quaxel/network.qxc");

// Each damaged file starts as a valid one and differs only by the edit, so a refusal can be put
// down to that change. The edit must hold a function: calling an empty std::function throws.
QByteArray Edited(const Edit& edit)
{
    QJsonObject root = QJsonDocument::fromJson(ConfigFileFormat::Write(ConfigSamples::Full())).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// Sets one field of element `index` of the array `array`, or of an object below it.
Edit SetIn(const QString& array, int index, const QString& key, const QJsonValue& value,
           const QString& inner = QString(), int innerIndex = 0)
{
    // Captures by value because the edit runs after SetIn has returned. The array element must
    // exist; only the field may be new.
    return [=](QJsonObject& root) {
        QJsonArray list = root[array].toArray();
        QJsonObject element = list[index].toObject();
        if (inner.isEmpty()) {
            element[key] = value;
        } else {
            // QJsonArray and QJsonObject are values, so reading an element gives a copy. Each
            // changed copy has to be put back from the inside out, or the change is lost. With
            // "links", 0, "style", 9, "segments", 0 this sets links[0].segments[0].style to 9.
            QJsonArray innerList = element[inner].toArray();
            QJsonObject innerElement = innerList[innerIndex].toObject();
            innerElement[key] = value;
            innerList[innerIndex] = innerElement;
            element[inner] = innerList;
        }
        list[index] = element;
        root[array] = list;
    };
}

// Appends `count` networks, each inside the one before, the first inside item 2 (level 2).
Edit NestedChain(int count)
{
    return [count](QJsonObject& root) {
        QJsonArray items = root["items"].toArray();
        // The network with UID 2 serves as the pattern, so the added ones differ from it only in
        // UID and parent.
        QJsonObject network = items[1].toObject();
        for (int i = 0; i < count; ++i) {
            // The first gets UID 100 inside 2, the second UID 101 inside 100, the third 102 inside
            // 101. Starting at 100 keeps clear of the sample's UIDs 1 to 4.
            network["uid"] = QString::number(100 + i);
            network["parent"] = QString::number(i == 0 ? 2 : 99 + i);
            items.append(network);
        }
        root["items"] = items;
    };
}

// Replaces the array with `count` empty elements: the count alone must refuse the file.
Edit Filled(const QString& array, qsizetype count)
{
    // The empty objects lack the required fields too. A message about the count therefore shows
    // that it was checked before the elements were read.
    return [array, count](QJsonObject& root) {
        QJsonArray list;
        for (qsizetype i = 0; i < count; ++i)
            list.append(QJsonObject());
        root[array] = list;
    };
}

} // namespace

// Lets an Edit be stored as a column of test data. It has to stand outside the namespace and
// before the first use of the type in a column.
Q_DECLARE_METATYPE(Edit)

class TestConfigFile : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in turn. One ending in _data is not a test itself: it supplies the
    // rows for the slot of the same name.
    void roundTrip();
    void noSecretInBytes();
    void refused_data();
    void refused();
    void scopedAddresses_data();
    void scopedAddresses();
    void nextUidAboveEveryItem();
    void deepestNestingReads();
    void oversizedFileUnread();
    void secretsEntry();
    void secretsOfAnotherFile_data();
    void secretsOfAnotherFile();
    void secretsRowsMissing();
    void secretsBoundToTheirPlace_data();
    void secretsBoundToTheirPlace();
    void secretsOfAnOlderEntryNotApplied();
};

// The file holds no secrets, so the document is complete again only after they have been collected
// from the original and restored into the one that was read. Only then can the two be compared in
// full.
void TestConfigFile::roundTrip()
{
    const ConfigDocument written = ConfigSamples::Full();
    const QByteArray bytes = ConfigFileFormat::Write(written);
    ConfigDocument read;
    QString error;
    QVERIFY2(ConfigFileFormat::Read(bytes, &read, &error), qPrintable(error));
    ConfigSecrets::Report report;
    // The file name is the same for collecting and restoring, and no place has changed, so the
    // report must name nothing as moved or missing.
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(written, File), File, &read, &report, &error));
    QCOMPARE(report.moved, QStringList());
    QCOMPARE(report.missing, QStringList());
    QCOMPARE(ConfigSamples::Difference(written, read), QString());
    // A second pass writes the very same bytes.
    QCOMPARE(ConfigFileFormat::Write(read), bytes);
}

// Searches the bytes for the secrets themselves, and then checks that the fields come back empty,
// so a secret written in some other form would be noticed for the two fields looked at.
void TestConfigFile::noSecretInBytes()
{
    const QByteArray bytes = ConfigFileFormat::Write(ConfigSamples::Full());
    for (const QString& secret : ConfigSamples::Secrets())
        QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(secret));
    ConfigDocument read;
    QString error;
    QVERIFY(ConfigFileFormat::Read(bytes, &read, &error));
    QCOMPARE(read.items.at(2).params.readCommunity, QString());
    QCOMPARE(read.mailingGroups.value(QStringLiteral("noc")).password, QString());
}

void TestConfigFile::refused_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    // Holds a fragment of the expected message, usually the path of the bad field, so a row fails
    // when the file is refused for a different reason.
    QTest::addColumn<QString>("message");

    // The rows go from the file as a whole through its format and version to single fields,
    // references between elements, and limits on size. Row names are shown when a test fails.
    const QByteArray good = ConfigFileFormat::Write(ConfigSamples::Full());
    // A plain literal put into a row is stored as a QString, so values for the bytes column need
    // an explicit QByteArray.
    QTest::newRow("not JSON") << QByteArray("network: yes") << "не является документом JSON";
    QTest::newRow("empty") << QByteArray() << "не является документом JSON";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "не является документом JSON";
    QTest::newRow("array") << QByteArray("[1, 2]") << "не является файлом конфигурации";
    QTest::newRow("other format") << Edited([](QJsonObject& r) { r["format"] = "something else"; })
                                  << "не является файлом конфигурации";
    QTest::newRow("newer version") << Edited([](QJsonObject& r) { r["version"] = 2; })
                                   << "более новой версией программы (версия формата 2, поддерживается 1)";
    // Zero is a number but no known version, and the text "1" is not accepted in place of the
    // number 1. Both end in the same message.
    QTest::newRow("version 0") << Edited([](QJsonObject& r) { r["version"] = 0; }) << "Неизвестная версия";
    QTest::newRow("version text") << Edited([](QJsonObject& r) { r["version"] = "1"; }) << "Неизвестная версия";
    QTest::newRow("no items") << Edited([](QJsonObject& r) { r.remove("items"); }) << "items: поле отсутствует";
    // No item has UID 77. The reference is checked against the items in the file, and the message
    // names both the field and the UID.
    QTest::newRow("link to a missing item") << Edited(SetIn("links", 0, "b", "77"))
                                            << "links[0].b: элемент 77 не найден";
    // The chain runs 3, -1, -2, 4. Giving its middle segment the end 99, which is neither a bend
    // point nor an end of the link, breaks it.
    QTest::newRow("segment to nowhere") << Edited(SetIn("links", 0, "a", 99, "segments", 1))
                                        << "links[0]: отрезок 1";
    // The middle segment now runs from -1 back to -1, so the chain never gets to -2.
    QTest::newRow("segments in a loop") << Edited(SetIn("links", 0, "b", -1, "segments", 1)) << "links[0]";
    // The link has three segments, numbered 0 to 2, so 3 is the first number without one.
    QTest::newRow("label on no segment") << Edited(SetIn("links", 0, "labelSegment", 3))
                                         << "нет отрезка с номером 3";
    QTest::newRow("pen style") << Edited(SetIn("links", 0, "style", 9, "segments", 0)) << "links[0].segments[0].style";
    // The position is kept as a float, whose largest value is about 3.4e38. 1e300 is a valid JSON
    // number but does not fit.
    QTest::newRow("label position beyond a float") << Edited(SetIn("links", 0, "labelPosition", 1e300, "segments", 0))
                                                   << "links[0].segments[0].labelPosition";
    QTest::newRow("same UID twice") << Edited(SetIn("items", 1, "uid", "1")) << "items[1].uid: UID 1 встречается дважды";
    QTest::newRow("unknown parent") << Edited(SetIn("items", 2, "parent", "44"))
                                    << "items[2].parent: родительский элемент 44";
    // Item 3 is put inside UID 3, which exists but is a device. This is a different refusal from
    // the unknown parent 44 above.
    QTest::newRow("parent is a device") << Edited(SetIn("items", 3, "parent", "3"))
                                        << "items[3].parent: элемент 3 не является контейнером";
    // SetIn can set a field but not remove one, hence the edit written out here.
    QTest::newRow("missing name") << Edited([](QJsonObject& r) {
        QJsonArray items = r["items"].toArray();
        QJsonObject item = items[0].toObject();
        item.remove("name");
        items[0] = item;
        r["items"] = items;
    }) << "items[0].name: поле отсутствует";
    QTest::newRow("position as text") << Edited(SetIn("items", 0, "x", "left")) << "items[0].x: ожидается число";
    QTest::newRow("bad address") << Edited(SetIn("items", 2, "address", "10.1.2.300")) << "items[2].address";
    // A scope travels with the address into command lines: "user@host" to ssh.
    QTest::newRow("scope naming a host") << Edited(SetIn("items", 2, "address", "fe80::1%eth0@127.0.0.1"))
                                         << "items[2].address: неверный IP-адрес";
    QTest::newRow("scope with a blank") << Edited(SetIn("items", 2, "address", "fe80::1%eth0 -v"))
                                        << "items[2].address";
    QTest::newRow("scope as an option") << Edited(SetIn("items", 2, "address", "fe80::1%-oProxyCommand=x"))
                                        << "items[2].address";
    QTest::newRow("empty scope") << Edited(SetIn("items", 2, "address", "fe80::1%")) << "items[2].address";
    // Sixteen characters, one more than an interface name may have on Linux. The longest accepted
    // name, with fifteen, is in scopedAddresses_data.
    QTest::newRow("scope of 16") << Edited(SetIn("items", 2, "address", "fe80::1%abcdefghijklmnop"))
                                 << "items[2].address";
    // The same scope that is accepted after fe80::1 is refused after an IPv4 address.
    QTest::newRow("scope on IPv4") << Edited(SetIn("items", 2, "address", "10.1.2.3%eth0")) << "items[2].address";
    // UIDs are stored as decimal text, so neither the number 1 nor the text "0x1" will do.
    QTest::newRow("UID as number") << Edited(SetIn("items", 0, "uid", 1)) << "items[0].uid: ожидается строка";
    QTest::newRow("UID not decimal") << Edited(SetIn("items", 0, "uid", "0x1")) << "items[0].uid";
    // The highest port is 65535.
    QTest::newRow("port out of range") << Edited(SetIn("items", 2, "snmpPort", 70000)) << "items[2].snmpPort";
    QTest::newRow("fractional poll type") << Edited(SetIn("items", 2, "pollType", 1.5)) << "items[2].pollType";
    QTest::newRow("priority 9") << Edited(SetIn("eventTypes", 0, "priority", 9)) << "eventTypes[0].priority";
    QTest::newRow("no colour") << Edited(SetIn("priorities", 0, "itemColour", "nocolour"))
                               << "priorities[0].itemColour: ожидается цвет";
    // UID 4 is a device, and a placeholder can only stand on the map of a network.
    QTest::newRow("placeholder on a device") << Edited(SetIn("placeholders", 0, "map", "4", "positions", 0))
                                             << "элемент 4 не является картой";
    QTest::newRow("placeholder of nothing") << Edited(SetIn("placeholders", 0, "item", "55"))
                                            << "элемент 55 не найден";
    QTest::newRow("mail group twice") << Edited([](QJsonObject& r) {
        QJsonArray groups = r["mailingGroups"].toArray();
        groups.append(groups[0]);
        r["mailingGroups"] = groups;
    }) << "группа «noc» встречается дважды";
    QTest::newRow("secrets id") << Edited([](QJsonObject& r) { r["secretsId"] = "plant"; })
                                << "secretsId: ожидается UUID";
    // A counter that cannot grow past the UIDs in the file would hand out UID 0 and UIDs in use.
    QTest::newRow("last UID") << Edited(SetIn("items", 3, "uid", "18446744073709551615"))
                              << "items[3].uid: UID 18446744073709551615 слишком велик";
    // After 18446744073709551614 the counter would have to be 18446744073709551615, the largest
    // 64-bit value, which the row below refuses as exhausted. After that value itself it would
    // wrap round to 0.
    QTest::newRow("UID before the last") << Edited(SetIn("items", 3, "uid", "18446744073709551614"))
                                         << "items[3].uid: UID 18446744073709551614 слишком велик";
    QTest::newRow("counter at the end") << Edited([](QJsonObject& r) { r["nextUid"] = "18446744073709551615"; })
                                        << "nextUid: счётчик UID исчерпан";
    // The chain starts on level 3, so its last network stands one level too deep.
    const int depth = ConfigDocumentReader::MaxDepth;
    // Suppose the limit were 10: nine networks would take levels 3 to 11, and the last of them
    // would be items[12], since the sample's four items come first. The formula in the message
    // gives the same index, 4 + 10 - 2.
    QTest::newRow("nesting too deep") << Edited(NestedChain(depth - 1))
                                      << QStringLiteral("items[%1].parent: вложенность карт глубже %2 уровней")
                                             .arg(4 + depth - 2).arg(depth);
    QTest::newRow("too many items")
        << Edited(Filled("items", ConfigDocumentReader::MaxItems + 1))
        << QStringLiteral("items: %1 элементов, допускается не более %2")
               .arg(ConfigDocumentReader::MaxItems + 1).arg(ConfigDocumentReader::MaxItems);
    QTest::newRow("too many links")
        << Edited(Filled("links", ConfigDocumentReader::MaxLinks + 1))
        << QStringLiteral("links: %1 элементов").arg(ConfigDocumentReader::MaxLinks + 1);
    // clang-format on
}

// The document is filled before the read, so the last comparison shows that a refused file leaves
// it exactly as it was, with nothing half read.
void TestConfigFile::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const ConfigDocument before = ConfigSamples::Full();
    ConfigDocument document = before;
    QString error;
    QVERIFY(!ConfigFileFormat::Read(bytes, &document, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(ConfigSamples::Difference(before, document), QString());
}

void TestConfigFile::scopedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("interface name") << "fe80::1%eth0";
    QTest::newRow("interface number") << "fe80::1%3";
    // "br-lan_0.10-abc" has fifteen characters, the most that are accepted, and contains letters,
    // digits, a dash, an underscore and a dot.
    QTest::newRow("longest name with every kind of character") << "fe80::1%br-lan_0.10-abc";
    QTest::newRow("no scope") << "2001:db8::7";
}

void TestConfigFile::scopedAddresses()
{
    QFETCH(QString, address);
    ConfigDocument document;
    QString error;
    QVERIFY2(ConfigFileFormat::Read(Edited(SetIn("items", 2, "address", address)), &document, &error),
             qPrintable(error));
    // Comparing the text form shows that the scope is kept along with the address.
    QCOMPARE(document.items.at(2).params.address.toString(), address);
}

// The file claims 2 as the next UID although its items go up to 4. The reader must raise the
// counter to 5, or a new item would get a UID that is in use.
void TestConfigFile::nextUidAboveEveryItem()
{
    ConfigDocument document;
    QString error;
    QVERIFY(ConfigFileFormat::Read(Edited([](QJsonObject& r) { r["nextUid"] = "2"; }), &document, &error));
    QCOMPARE(document.nextUid, quint64(5));
}

// The counterpart of the "nesting too deep" row, with one network fewer: for a limit of 10, eight
// networks take levels 3 to 10 and the last one is just allowed. Together the two tests pin the
// limit from both sides.
void TestConfigFile::deepestNestingReads()
{
    ConfigDocument document;
    QString error;
    QVERIFY2(ConfigFileFormat::Read(Edited(NestedChain(ConfigDocumentReader::MaxDepth - 2)), &document, &error),
             qPrintable(error));
    QCOMPARE(document.items.size(), 4 + ConfigDocumentReader::MaxDepth - 2);
}

void TestConfigFile::oversizedFileUnread()
{
    // Sparse: as large as refused, without the disk or memory it would take.
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("huge.qxc"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte above the limit, which the message rounds up to 257 MB.
    QVERIFY(file.resize(ConfigFileFormat::MaxBytes + 1));
    file.close();
    SecretStore secrets;
    ConfigStorage storage(&secrets);
    ConfigDocument document = ConfigSamples::Full();
    QString error;
    QString warning;
    // The size must be what refuses the file: content that was read would fail with a message
    // about JSON instead. The document passed in has to stay unchanged here too.
    QVERIFY(!storage.Load(path, &document, &error, &warning));
    QCOMPARE(error, QStringLiteral("Файл слишком велик: 257 МБ, допускается не более 256 МБ."));
    QCOMPARE(ConfigSamples::Difference(ConfigSamples::Full(), document), QString());
}

// Covers an unreadable entry first, then entries and items that do not match each other. The
// document starts with its secrets in place, so the first comparison also shows that a failed
// restore does not clear them.
void TestConfigFile::secretsEntry()
{
    const ConfigDocument full = ConfigSamples::Full();
    ConfigDocument document = full;
    QString error;
    ConfigSecrets::Report report;
    QVERIFY(!ConfigSecrets::Restore("not json", File, &document, &report, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ConfigSamples::Difference(full, document), QString());

    // Entries of items the file no longer has are ignored; items without entries get no secret.
    document.items.removeAt(3);
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(full, File), File, &document, &report, &error));
    QCOMPARE(document.items.at(2).params.privPassword, QStringLiteral("pp-a1b2"));
    // The entry knows the UIDs 3 and 4, so an item with UID 8 finds no row. Its old secret must be
    // emptied, not left standing.
    document.items[2].params.uid = 8;
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(full, File), File, &document, &report, &error));
    QCOMPARE(document.items.at(2).params.privPassword, QString());
    QCOMPARE(report.moved, QStringList());
    // Nothing is reported missing although UID 8 has no row: the document was built in memory, not
    // read from a file that says which devices had secrets.
    QCOMPARE(report.missing, QStringList());
    QVERIFY(!report.copied);
}

void TestConfigFile::secretsOfAnotherFile_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("copied");
    const ConfigDocument full = ConfigSamples::Full();
    QTest::newRow("saved for this file") << ConfigSecrets::Collect(full, File) << false;
    QTest::newRow("saved for another file") << ConfigSecrets::Collect(full, QStringLiteral("/srv/plant.qxc")) << true;
    // Takes the file name out of an otherwise complete entry. Without a name it cannot be shown to
    // belong to this file, so it counts as a copy.
    QJsonObject unnamed = QJsonDocument::fromJson(ConfigSecrets::Collect(full, File)).object();
    unnamed.remove(QStringLiteral("file"));
    QTest::newRow("saved for no file") << QJsonDocument(unnamed).toJson() << true;
}

void TestConfigFile::secretsOfAnotherFile()
{
    // A copy gets the secrets (where their places match) but is told it is a copy, so that
    // saving it never writes the original's entry.
    QFETCH(QByteArray, entry);
    QFETCH(bool, copied);
    ConfigDocument document;
    QString error;
    // Read from bytes, not taken from the sample directly, so that the secrets checked below can
    // only have come from the entry.
    QVERIFY(ConfigFileFormat::Read(ConfigFileFormat::Write(ConfigSamples::Full()), &document, &error));
    ConfigSecrets::Report report;
    QVERIFY(ConfigSecrets::Restore(entry, File, &document, &report, &error));
    QCOMPARE(report.copied, copied);
    QCOMPARE(document.items.at(2).params.readCommunity, QStringLiteral("rd-a1b2"));
    QCOMPARE(document.mailingGroups.value(QStringLiteral("noc")).password, QStringLiteral("mail-e5f6"));
}

void TestConfigFile::secretsRowsMissing()
{
    // The file says which devices and groups were saved with secrets: a row the entry lacks
    // is named, not passed over.
    ConfigDocument document;
    QString error;
    QVERIFY(ConfigFileFormat::Read(ConfigFileFormat::Write(ConfigSamples::Full()), &document, &error));
    QJsonObject entry = QJsonDocument::fromJson(ConfigSecrets::Collect(ConfigSamples::Full(), File)).object();
    QJsonObject items = entry[QStringLiteral("items")].toObject();
    // Rows are keyed by UID as text, so this removes the secrets of sw-2, while those of sw-1
    // remain and must still be restored.
    items.remove(QStringLiteral("4"));
    entry[QStringLiteral("items")] = items;
    entry[QStringLiteral("mail")] = QJsonObject();
    ConfigSecrets::Report report;
    QVERIFY(ConfigSecrets::Restore(QJsonDocument(entry).toJson(), File, &document, &report, &error));
    // Devices are named before mailing groups, a device with its address so that the user can find
    // it.
    QCOMPARE(report.missing, QStringList({"«sw-2» (10.1.2.4)", "группа рассылки «noc»"}));
    QCOMPARE(report.moved, QStringList());
    QCOMPARE(document.items.at(2).params.readCommunity, QStringLiteral("rd-a1b2"));

    // A file written before it said so expects nothing.
    ConfigDocument older;
    QVERIFY(ConfigFileFormat::Read(Edited([](QJsonObject& r) {
                                       QJsonArray list = r["items"].toArray();
                                       for (qsizetype i = 0; i < list.size(); ++i) {
                                           QJsonObject item = list[i].toObject();
                                           // Only the items lose the mark. The mailing group still
                                           // has its own, which is why it alone is reported
                                           // missing below.
                                           item.remove("hasSecrets");
                                           list[i] = item;
                                       }
                                       r["items"] = list;
                                   }),
                                   &older, &error));
    ConfigSecrets::Report quiet;
    QVERIFY(ConfigSecrets::Restore(QJsonDocument(entry).toJson(), File, &older, &quiet, &error));
    QCOMPARE(quiet.missing, QStringList{"группа рассылки «noc»"});
}

void TestConfigFile::secretsBoundToTheirPlace_data()
{
    // clang-format off
    QTest::addColumn<Edit>("edit");
    // Moved lists the places reported as changed, kept the secrets that must still arrive, and
    // held the groups whose password waits for consent.
    QTest::addColumn<QStringList>("moved");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("held");

    const QStringList all = ConfigSamples::Secrets();
    // What remains when sw-1 is cut off: the five secrets of sw-2 and the mail password. A changed
    // place costs only its own secrets.
    const QStringList second = all.filter(QStringLiteral("c3d4")) << QStringLiteral("mail-e5f6");
    const QStringList devices = all.mid(0, all.size() - 1);
    const QString mail = QStringLiteral("группа рассылки «noc» (%1, порт %2, логин «%3»)");
    // An empty Edit stands for the unedited file; the test checks for it before calling Edited.
    QTest::newRow("nothing moved") << Edit() << QStringList() << all << QStringList();
    // A device's secrets are tied to its address and its SNMP port. Changing either is enough to
    // withhold all five of them, and the report shows the new place, not the old one.
    QTest::newRow("device address") << SetIn("items", 2, "address", "127.0.0.2")
                                    << QStringList{"«sw-1» (127.0.0.2, порт 1161)"} << second << QStringList();
    QTest::newRow("device port") << SetIn("items", 2, "snmpPort", 10161)
                                 << QStringList{"«sw-1» (10.1.2.3, порт 10161)"} << second << QStringList();
    QTest::newRow("device without address") << SetIn("items", 2, "address", "")
                                            << QStringList{"«sw-1» (без адреса, порт 1161)"} << second << QStringList();
    // A mail password is tied to server, port and login together. Each is changed alone in one of
    // these three rows.
    QTest::newRow("mail server") << SetIn("mailingGroups", 0, "server", "127.0.0.2")
                                 << QStringList{mail.arg("127.0.0.2").arg(587).arg("noc")} << devices << QStringList();
    QTest::newRow("mail port") << SetIn("mailingGroups", 0, "port", 2525)
                               << QStringList{mail.arg("smtp.example.net").arg(2525).arg("noc")} << devices
                               << QStringList();
    QTest::newRow("mail login") << SetIn("mailingGroups", 0, "login", "intruder")
                                << QStringList{mail.arg("smtp.example.net").arg(587).arg("intruder")} << devices
                                << QStringList();
    // New recipients keep the password back until the user agrees.
    QTest::newRow("mail recipients") << SetIn("mailingGroups", 0, "to", "collector@example.org") << QStringList()
                                     << devices << QStringList{"noc"};
    // The sender address does not decide where the password or the mail goes, so changing it holds
    // nothing back.
    QTest::newRow("mail sender only") << SetIn("mailingGroups", 0, "from", "other@example.net") << QStringList()
                                      << all << QStringList();
    // clang-format on
}

void TestConfigFile::secretsBoundToTheirPlace()
{
    // A file that names the sample's entry but sends its devices and mail elsewhere.
    QFETCH(Edit, edit);
    QFETCH(QStringList, moved);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, held);
    ConfigDocument document;
    QString error;
    QVERIFY2(
        ConfigFileFormat::Read(edit ? Edited(edit) : ConfigFileFormat::Write(ConfigSamples::Full()), &document, &error),
        qPrintable(error));
    ConfigSecrets::Report report;
    QVERIFY(
        ConfigSecrets::Restore(ConfigSecrets::Collect(ConfigSamples::Full(), File), File, &document, &report, &error));
    QCOMPARE(report.moved, moved);
    QCOMPARE(report.missing, QStringList());

    // Gathers the secrets found in the whole document. Withheld ones are empty and are dropped, so
    // a secret that arrived where it should not would be left over in the comparison.
    QStringList present;
    for (const StoredItem& item : std::as_const(document.items))
        present << item.params.readCommunity << item.params.writeCommunity << item.params.trapCommunity
                << item.params.authPassword << item.params.privPassword;
    present << document.mailingGroups.value(QStringLiteral("noc")).password;
    present.removeAll(QString());
    // Compared as sets, so the order in which the secrets are gathered does not matter.
    QCOMPARE(QSet<QString>(present.cbegin(), present.cend()), QSet<QString>(kept.cbegin(), kept.cend()));
    QCOMPARE(document.heldPasswords.keys(), held);
    if (held.isEmpty())
        return;
    // Kept back with the recipients it was saved for; saved again, it stays bound to them.
    const MailingParams kept0 = document.heldPasswords.value(QStringLiteral("noc"));
    QCOMPARE(kept0.password, QStringLiteral("mail-e5f6"));
    QCOMPARE(kept0.toAddress, QStringLiteral("noc@example.net"));
    ConfigDocument again = document;
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(document, File), File, &again, &report, &error));
    QCOMPARE(again.heldPasswords.value(QStringLiteral("noc")).toAddress, QStringLiteral("noc@example.net"));
    QCOMPARE(again.mailingGroups.value(QStringLiteral("noc")).password, QString());
}

void TestConfigFile::secretsOfAnOlderEntryNotApplied()
{
    // An entry that names no address cannot show where its secrets belong.
    ConfigDocument document = ConfigSamples::Full();
    const QByteArray unbound = R"({"items": {"3": {"readCommunity": "rd-a1b2"}}, "mail": {"noc": "mail-e5f6"}})";
    ConfigSecrets::Report report;
    QString error;
    QVERIFY(ConfigSecrets::Restore(unbound, File, &document, &report, &error));
    QCOMPARE(report.moved, QStringList({"«sw-1» (10.1.2.3, порт 1161)",
                                        "группа рассылки «noc» (smtp.example.net, порт 587, логин «noc»)"}));
    // The entry names no file either, so the document counts as a copy.
    QVERIFY(report.copied);
    QCOMPARE(document.items.at(2).params.readCommunity, QString());
    QCOMPARE(document.mailingGroups.value(QStringLiteral("noc")).password, QString());
}

// Runs on a QCoreApplication, so no display is needed; the QColor values in the sample work
// without one. The moc output is included below because the test class is declared in a source
// file, not in a header.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
