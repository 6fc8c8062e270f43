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
    return [=](QJsonObject& root) {
        QJsonArray list = root[array].toArray();
        QJsonObject element = list[index].toObject();
        if (inner.isEmpty()) {
            element[key] = value;
        } else {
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
        QJsonObject network = items[1].toObject();
        for (int i = 0; i < count; ++i) {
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
    return [array, count](QJsonObject& root) {
        QJsonArray list;
        for (qsizetype i = 0; i < count; ++i)
            list.append(QJsonObject());
        root[array] = list;
    };
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestConfigFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void noSecretInBytes();
    void refused_data();
    void refused();
    void nextUidAboveEveryItem();
    void deepestNestingReads();
    void oversizedFileUnread();
    void secretsEntry();
    void secretsBoundToTheirPlace_data();
    void secretsBoundToTheirPlace();
    void secretsOfAnOlderEntryNotApplied();
};

void TestConfigFile::roundTrip()
{
    const ConfigDocument written = ConfigSamples::Full();
    const QByteArray bytes = ConfigFileFormat::Write(written);
    ConfigDocument read;
    QString error;
    QVERIFY2(ConfigFileFormat::Read(bytes, &read, &error), qPrintable(error));
    QStringList lost;
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(written), &read, &lost, &error));
    QCOMPARE(lost, QStringList());
    QCOMPARE(ConfigSamples::Difference(written, read), QString());
    // A second pass writes the very same bytes.
    QCOMPARE(ConfigFileFormat::Write(read), bytes);
}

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
    QTest::addColumn<QString>("message");

    const QByteArray good = ConfigFileFormat::Write(ConfigSamples::Full());
    QTest::newRow("not JSON") << QByteArray("network: yes") << "не является документом JSON";
    QTest::newRow("empty") << QByteArray() << "не является документом JSON";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "не является документом JSON";
    QTest::newRow("array") << QByteArray("[1, 2]") << "не является файлом конфигурации";
    QTest::newRow("other format") << Edited([](QJsonObject& r) { r["format"] = "something else"; })
                                  << "не является файлом конфигурации";
    QTest::newRow("newer version") << Edited([](QJsonObject& r) { r["version"] = 2; })
                                   << "более новой версией программы (версия формата 2, поддерживается 1)";
    QTest::newRow("version 0") << Edited([](QJsonObject& r) { r["version"] = 0; }) << "Неизвестная версия";
    QTest::newRow("version text") << Edited([](QJsonObject& r) { r["version"] = "1"; }) << "Неизвестная версия";
    QTest::newRow("no items") << Edited([](QJsonObject& r) { r.remove("items"); }) << "items: поле отсутствует";
    QTest::newRow("link to a missing item") << Edited(SetIn("links", 0, "b", "77"))
                                            << "links[0].b: элемент 77 не найден";
    QTest::newRow("segment to nowhere") << Edited(SetIn("links", 0, "a", 99, "segments", 1))
                                        << "links[0]: отрезок 1";
    QTest::newRow("segments in a loop") << Edited(SetIn("links", 0, "b", -1, "segments", 1)) << "links[0]";
    QTest::newRow("label on no segment") << Edited(SetIn("links", 0, "labelSegment", 3))
                                         << "нет отрезка с номером 3";
    QTest::newRow("pen style") << Edited(SetIn("links", 0, "style", 9, "segments", 0)) << "links[0].segments[0].style";
    QTest::newRow("label position beyond a float") << Edited(SetIn("links", 0, "labelPosition", 1e300, "segments", 0))
                                                   << "links[0].segments[0].labelPosition";
    QTest::newRow("same UID twice") << Edited(SetIn("items", 1, "uid", "1")) << "items[1].uid: UID 1 встречается дважды";
    QTest::newRow("unknown parent") << Edited(SetIn("items", 2, "parent", "44"))
                                    << "items[2].parent: родительский элемент 44";
    QTest::newRow("parent is a device") << Edited(SetIn("items", 3, "parent", "3"))
                                        << "items[3].parent: элемент 3 не является контейнером";
    QTest::newRow("missing name") << Edited([](QJsonObject& r) {
        QJsonArray items = r["items"].toArray();
        QJsonObject item = items[0].toObject();
        item.remove("name");
        items[0] = item;
        r["items"] = items;
    }) << "items[0].name: поле отсутствует";
    QTest::newRow("position as text") << Edited(SetIn("items", 0, "x", "left")) << "items[0].x: ожидается число";
    QTest::newRow("bad address") << Edited(SetIn("items", 2, "address", "10.1.2.300")) << "items[2].address";
    QTest::newRow("UID as number") << Edited(SetIn("items", 0, "uid", 1)) << "items[0].uid: ожидается строка";
    QTest::newRow("UID not decimal") << Edited(SetIn("items", 0, "uid", "0x1")) << "items[0].uid";
    QTest::newRow("port out of range") << Edited(SetIn("items", 2, "snmpPort", 70000)) << "items[2].snmpPort";
    QTest::newRow("fractional poll type") << Edited(SetIn("items", 2, "pollType", 1.5)) << "items[2].pollType";
    QTest::newRow("priority 9") << Edited(SetIn("eventTypes", 0, "priority", 9)) << "eventTypes[0].priority";
    QTest::newRow("no colour") << Edited(SetIn("priorities", 0, "itemColour", "nocolour"))
                               << "priorities[0].itemColour: ожидается цвет";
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
    QTest::newRow("UID before the last") << Edited(SetIn("items", 3, "uid", "18446744073709551614"))
                                         << "items[3].uid: UID 18446744073709551614 слишком велик";
    QTest::newRow("counter at the end") << Edited([](QJsonObject& r) { r["nextUid"] = "18446744073709551615"; })
                                        << "nextUid: счётчик UID исчерпан";
    // The chain starts on level 3, so its last network stands one level too deep.
    const int depth = ConfigDocumentReader::MaxDepth;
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

void TestConfigFile::nextUidAboveEveryItem()
{
    ConfigDocument document;
    QString error;
    QVERIFY(ConfigFileFormat::Read(Edited([](QJsonObject& r) { r["nextUid"] = "2"; }), &document, &error));
    QCOMPARE(document.nextUid, quint64(5));
}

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
    QVERIFY(file.resize(ConfigFileFormat::MaxBytes + 1));
    file.close();
    SecretStore secrets;
    ConfigStorage storage(&secrets);
    ConfigDocument document = ConfigSamples::Full();
    QString error;
    QString warning;
    QVERIFY(!storage.Load(path, &document, &error, &warning));
    QCOMPARE(error, QStringLiteral("Файл слишком велик: 257 МБ, допускается не более 256 МБ."));
    QCOMPARE(ConfigSamples::Difference(ConfigSamples::Full(), document), QString());
}

void TestConfigFile::secretsEntry()
{
    const ConfigDocument full = ConfigSamples::Full();
    ConfigDocument document = full;
    QString error;
    QStringList lost;
    QVERIFY(!ConfigSecrets::Restore("not json", &document, &lost, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ConfigSamples::Difference(full, document), QString());

    // Entries of items the file no longer has are ignored; items without entries get no secret.
    document.items.removeAt(3);
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(full), &document, &lost, &error));
    QCOMPARE(document.items.at(2).params.privPassword, QStringLiteral("pp-a1b2"));
    document.items[2].params.uid = 8;
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(full), &document, &lost, &error));
    QCOMPARE(document.items.at(2).params.privPassword, QString());
    QCOMPARE(lost, QStringList());
}

void TestConfigFile::secretsBoundToTheirPlace_data()
{
    // clang-format off
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("lost");
    QTest::addColumn<QStringList>("kept");

    const QStringList all = ConfigSamples::Secrets();
    const QStringList second = all.filter(QStringLiteral("c3d4")) << QStringLiteral("mail-e5f6");
    const QStringList devices = all.mid(0, all.size() - 1);
    QTest::newRow("nothing moved") << Edit() << QStringList() << all;
    QTest::newRow("device address") << SetIn("items", 2, "address", "127.0.0.2")
                                    << QStringList{"«sw-1» (127.0.0.2, порт 1161)"} << second;
    QTest::newRow("device port") << SetIn("items", 2, "snmpPort", 10161)
                                 << QStringList{"«sw-1» (10.1.2.3, порт 10161)"} << second;
    QTest::newRow("device without address") << SetIn("items", 2, "address", "")
                                            << QStringList{"«sw-1» (без адреса, порт 1161)"} << second;
    QTest::newRow("mail server") << SetIn("mailingGroups", 0, "server", "127.0.0.2")
                                 << QStringList{"группа рассылки «noc» (127.0.0.2, порт 587)"} << devices;
    QTest::newRow("mail port") << SetIn("mailingGroups", 0, "port", 2525)
                               << QStringList{"группа рассылки «noc» (smtp.example.net, порт 2525)"} << devices;
    // clang-format on
}

void TestConfigFile::secretsBoundToTheirPlace()
{
    // A file that names the sample's entry but sends its devices and mail elsewhere.
    QFETCH(Edit, edit);
    QFETCH(QStringList, lost);
    QFETCH(QStringList, kept);
    ConfigDocument document;
    QString error;
    QVERIFY2(ConfigFileFormat::Read(edit ? Edited(edit) : ConfigFileFormat::Write(ConfigSamples::Full()), &document,
                                    &error),
             qPrintable(error));
    QStringList found;
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(ConfigSamples::Full()), &document, &found, &error));
    QCOMPARE(found, lost);

    QStringList present;
    for (const StoredItem& item : std::as_const(document.items))
        present << item.params.readCommunity << item.params.writeCommunity << item.params.trapCommunity
                << item.params.authPassword << item.params.privPassword;
    present << document.mailingGroups.value(QStringLiteral("noc")).password;
    present.removeAll(QString());
    QCOMPARE(QSet<QString>(present.cbegin(), present.cend()), QSet<QString>(kept.cbegin(), kept.cend()));
}

void TestConfigFile::secretsOfAnOlderEntryNotApplied()
{
    // An entry that names no address cannot show where its secrets belong.
    ConfigDocument document = ConfigSamples::Full();
    const QByteArray unbound = R"({"items": {"3": {"readCommunity": "rd-a1b2"}}, "mail": {"noc": "mail-e5f6"}})";
    QStringList lost;
    QString error;
    QVERIFY(ConfigSecrets::Restore(unbound, &document, &lost, &error));
    QCOMPARE(lost, QStringList({"«sw-1» (10.1.2.3, порт 1161)", "группа рассылки «noc» (smtp.example.net, порт 587)"}));
    QCOMPARE(document.items.at(2).params.readCommunity, QString());
    QCOMPARE(document.mailingGroups.value(QStringLiteral("noc")).password, QString());
}

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
