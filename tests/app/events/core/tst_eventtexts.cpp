/*
 * Checks the two functions that turn an event into the words shown to the operator: its
 * description, and the name of its source. Both tests are table-driven. Each _data slot fills
 * rows, and Qt Test runs the slot of the same name without the suffix once per row, where QFETCH
 * reads the columns by name. A description is a pure function of template and parameter list. The
 * source text also depends on a fake kernel and item container, which are built afresh for every
 * row.
 */
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "FormatEventDescription.h"
#include "GetEventSourceText.h"

#include <QtTest>

class TestEventTexts : public QObject
{
    Q_OBJECT
private slots:
    void description_data();
    void description();
    void sourceText_data();
    void sourceText();
};

void TestEventTexts::description_data()
{
    // clang-format off
    QTest::addColumn<QString>("messageTemplate");
    QTest::addColumn<QVariantList>("parameters");
    QTest::addColumn<QString>("expected");

    // In the trap rows the list is laid out as element 0 for the front text, element 1 for the
    // trap OID, then three elements per binding: OID, name, value.
    const QString trapOid = QStringLiteral("1.3.6.1.6.3.1.1.5.3");
    QVariantList thirteen;
    // Makes p0 to p12, so the text of an element shows its own index.
    for (int i = 0; i < 13; ++i)
        thirteen << QStringLiteral("p%1").arg(i);

    // Placeholder form.
    QTest::newRow("no parameters") << QStringLiteral("Отключился интерфейс $4") << QVariantList()
                                   << QStringLiteral("Отключился интерфейс $4");
    // $4 counts from element 0: empty, trap OID, binding OID, "ifIndex.2", then "2". The interface
    // number is therefore the value of the first binding.
    QTest::newRow("linkDown trap")
        << QStringLiteral("Отключился интерфейс $4")
        << QVariantList{QString(), trapOid, QStringLiteral("1.3.6.1.2.1.2.2.1.1.2"), QStringLiteral("ifIndex.2"),
                        QStringLiteral("2")}
        << QStringLiteral("Отключился интерфейс 2");
    // Names sit at 3 and 6 and values at 4 and 7, because each binding takes three elements
    // starting from index 2. So $3=$4 gives a=1 and $6=$7 gives b=2.
    QTest::newRow("two bindings")
        << QStringLiteral("Смена состояния ds1: $3=$4, $6=$7")
        << QVariantList{QString(), trapOid, QStringLiteral("1.1"), QStringLiteral("a"), QStringLiteral("1"),
                        QStringLiteral("1.2"), QStringLiteral("b"), QStringLiteral("2")}
        << QStringLiteral("Смена состояния ds1: a=1, b=2");
    // A number past the end becomes empty text: the list has elements 0 to 2, so $9 vanishes. Only
    // a wholly empty list, as in the first row, leaves the placeholder standing.
    QTest::newRow("number beyond the list") << QStringLiteral("a$9b")
                                            << QVariantList{QString(), QStringLiteral("x"), QStringLiteral("y")}
                                            << QStringLiteral("ab");
    // All digits after the dollar belong to the number. Reading just one would give p1 followed by
    // a 2.
    QTest::newRow("two digits") << QStringLiteral("[$12]") << thirteen << QStringLiteral("[p12]");
    QTest::newRow("leading zero") << QStringLiteral("$01") << QVariantList{QString(), QStringLiteral("one")}
                                  << QStringLiteral("one");
    QTest::newRow("element zero") << QStringLiteral("<$0>") << QVariantList{QStringLiteral("linkDown")}
                                  << QStringLiteral("<linkDown>");
    // The twenty digits don't fit an integer. They are still consumed as one placeholder, which
    // falls back to element 0 and not to empty text.
    QTest::newRow("too big a number") << QStringLiteral("$99999999999999999999!")
                                      << QVariantList{QStringLiteral("zero"), QStringLiteral("one")}
                                      << QStringLiteral("zero!");
    // The second parameter is an int, so values are turned into text whatever their variant type.
    QTest::newRow("adjacent") << QStringLiteral("$1$2") << QVariantList{QString(), QStringLiteral("a"), 7}
                              << QStringLiteral("a7");
    QTest::newRow("dollar without digit") << QStringLiteral("$ and $x then $1")
                                          << QVariantList{QString(), QStringLiteral("V")}
                                          << QStringLiteral("$ and $x then V");
    // Inserted values are not scanned again. Replacing $1 first and then $2 over the whole string
    // would turn x$2y into xZy.
    QTest::newRow("value holding a placeholder")
        << QStringLiteral("$1 and $2") << QVariantList{QString(), QStringLiteral("x$2y"), QStringLiteral("Z")}
        << QStringLiteral("x$2y and Z");
    // Chained QString::arg calls would fail here, since they would take the %2 and %1 inside the
    // first value for their own markers.
    QTest::newRow("value holding percent numbers")
        << QStringLiteral("$1|$2") << QVariantList{QString(), QStringLiteral("%2 %1"), QStringLiteral("b")}
        << QStringLiteral("%2 %1|b");

    // List form.
    QTest::newRow("unknown type")
        << QStringLiteral("Неизвестное событие")
        << QVariantList{QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("L"), QStringLiteral("M"),
                        QStringLiteral("N")}
        << QStringLiteral("Неизвестное событие T (K): L(M)=N");
    // A template without a placeholder gets the parameters appended: element 0 as it is, element 1
    // in brackets, then a colon and the triples written as first(second)=third.
    QTest::newRow("two parameters") << QStringLiteral("tpl") << QVariantList{QStringLiteral("P"), QStringLiteral("Q")}
                                    << QStringLiteral("tpl P (Q)");
    QTest::newRow("one parameter") << QStringLiteral("tpl") << QVariantList{QStringLiteral("P")}
                                   << QStringLiteral("tpl P");
    // The single empty element must add neither a trailing blank nor empty brackets.
    QTest::newRow("found type without values") << QStringLiteral("Запуск устройства.") << QVariantList{QString()}
                                               << QStringLiteral("Запуск устройства.");
    // After the first two elements five remain: a, b, c make one triple, and the leftover d and e
    // are dropped.
    QTest::newRow("incomplete triple")
        << QStringLiteral("tpl")
        << QVariantList{QString(), QStringLiteral("trap"), QStringLiteral("a"), QStringLiteral("b"),
                        QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}
        << QStringLiteral("tpl (trap): a(b)=c");
    QTest::newRow("two triples")
        << QStringLiteral("tpl")
        << QVariantList{QString(), QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), 1,
                        QStringLiteral("c"), QStringLiteral("d"), 2}
        << QStringLiteral("tpl (t): a(b)=1, c(d)=2");
    QTest::newRow("list values holding %N and $N")
        << QStringLiteral("tpl")
        << QVariantList{QString(), QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("$1"),
                        QStringLiteral("%3")}
        << QStringLiteral("tpl (%1): %2($1)=%3");
    // An empty template and an empty front element leave no blanks of their own.
    QTest::newRow("unknown trap")
        << QStringLiteral("Неизвестная SNMP-ловушка")
        << QVariantList{QString(), QStringLiteral("1.3.6.1.4.1.99999.2.0.7"), QStringLiteral("1.3.6.1.2.1.1.5.0"),
                        QStringLiteral("sysName.0"), QStringLiteral("core")}
        << QStringLiteral("Неизвестная SNMP-ловушка (1.3.6.1.4.1.99999.2.0.7): 1.3.6.1.2.1.1.5.0(sysName.0)=core");
    // With no template the text starts at element 0, without a leading blank.
    QTest::newRow("MIB notification named in front")
        << QString() << QVariantList{QStringLiteral("testAlarm"), QStringLiteral("1.3.6.1.4.1.99999.2.0.1")}
        << QStringLiteral("testAlarm (1.3.6.1.4.1.99999.2.0.1)");
    QTest::newRow("nothing empty in front") << QString() << QVariantList{QString(), QStringLiteral("t")}
                                            << QStringLiteral("(t)");
    // The percent marker in the template must survive too, so the template can't be used as a
    // QString::arg pattern.
    QTest::newRow("template holding %1") << QStringLiteral("50%1") << QVariantList{QStringLiteral("A")}
                                         << QStringLiteral("50%1 A");
    // clang-format on
}

void TestEventTexts::description()
{
    QFETCH(QString, messageTemplate);
    QFETCH(QVariantList, parameters);
    QFETCH(QString, expected);
    QCOMPARE(FormatEventDescription(messageTemplate, parameters), expected);
}

void TestEventTexts::sourceText_data()
{
    // clang-format off
    QTest::addColumn<bool>("withContainer");
    QTest::addColumn<quint64>("uid");
    QTest::addColumn<QHostAddress>("address");
    QTest::addColumn<QString>("expected");

    const QHostAddress ip(QStringLiteral("10.0.0.1"));
    // A uid other than 0 decides the result alone: the device name wins although an address is
    // given as well.
    QTest::newRow("known device") << true << quint64(7) << ip << QStringLiteral("Коммутатор 1");
    QTest::newRow("deleted device") << true << quint64(8) << ip << QStringLiteral("Устройство удалено");
    // Device 9 exists with an empty name and is reported just like a deleted one, so the source
    // text is not left blank.
    QTest::newRow("device without a name") << true << quint64(9) << QHostAddress()
                                           << QStringLiteral("Устройство удалено");
    QTest::newRow("no container") << false << quint64(7) << ip << QStringLiteral("Устройство удалено");
    // Uid 0 stands for no device, and only then is the address shown.
    QTest::newRow("address only") << true << quint64(0) << ip << QStringLiteral("10.0.0.1");
    QTest::newRow("IPv6 address") << true << quint64(0) << QHostAddress(QStringLiteral("::1"))
                                  << QStringLiteral("::1");
    // With neither device nor address the event is put down to the system itself.
    QTest::newRow("nothing") << true << quint64(0) << QHostAddress() << QStringLiteral("Система");
    // clang-format on
}

void TestEventTexts::sourceText()
{
    QFETCH(bool, withContainer);
    QFETCH(quint64, uid);
    QFETCH(QHostAddress, address);
    QFETCH(QString, expected);

    FakeItemsContainer items;
    // Uid 7 has a name, 9 has an empty one, and 8 is left out on purpose for the deleted device
    // row.
    items.SetItem(7, QStringLiteral("Коммутатор 1"));
    items.SetItem(9, QString());
    FakeKernel kernel;
    // A null container has to be survived: the "no container" row expects the deleted device text
    // for uid 7, which would otherwise be found.
    kernel.itemsContainer = withContainer ? &items : nullptr;
    QCOMPARE(GetEventSourceText(&kernel, uid, address), expected);
}

QTEST_GUILESS_MAIN(TestEventTexts)
#include "tst_eventtexts.moc"
