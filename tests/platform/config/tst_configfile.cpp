// The configuration file on its own: every field survives a write and a read, secrets
// never reach the bytes, and a damaged file is refused whole with a clear message.
#include "ConfigFileFormat.h"
#include "ConfigSamples.h"
#include "ConfigSecrets.h"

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

} // namespace

class TestConfigFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void noSecretInBytes();
    void refused_data();
    void refused();
    void nextUidAboveEveryItem();
    void secretsEntry();
};

void TestConfigFile::roundTrip()
{
    const ConfigDocument written = ConfigSamples::Full();
    const QByteArray bytes = ConfigFileFormat::Write(written);
    ConfigDocument read;
    QString error;
    QVERIFY2(ConfigFileFormat::Read(bytes, &read, &error), qPrintable(error));
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(written), &read, &error));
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

void TestConfigFile::secretsEntry()
{
    const ConfigDocument full = ConfigSamples::Full();
    ConfigDocument document = full;
    QString error;
    QVERIFY(!ConfigSecrets::Restore("not json", &document, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ConfigSamples::Difference(full, document), QString());

    // Entries of items the file no longer has are ignored; items without entries get no secret.
    document.items.removeAt(3);
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(full), &document, &error));
    QCOMPARE(document.items.at(2).params.privPassword, QStringLiteral("pp-a1b2"));
    document.items[2].params.uid = 8;
    QVERIFY(ConfigSecrets::Restore(ConfigSecrets::Collect(full), &document, &error));
    QCOMPARE(document.items.at(2).params.privPassword, QString());
}

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
