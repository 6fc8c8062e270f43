// The back and forward history of shown maps, driven through a real items container.
#include "CItem.h"
#include "CNavigation.h"
#include "TestMapHost.h"

#include <QTest>

namespace {

// A host whose history goes to a navigation, once one is attached.
class NavigationHost : public TestMapHost
{
public:
    using TestMapHost::TestMapHost;
    // Without a navigation the call is dropped, so maps shown while a test sets up leave no trace
    // in the history.
    void PushHistory(quint64 uid) override
    {
        if (navigation)
            navigation->Push(uid);
    }
    void PurgeHistory() override
    {
        if (navigation)
            navigation->Purge();
    }
    void ClearHistory() override
    {
        if (navigation)
            navigation->Clear();
    }
    // Not owned. It must be set back to null before the navigation is destroyed if the host lives
    // longer.
    CNavigation* navigation = nullptr;
};

class tst_navigation : public QObject
{
    Q_OBJECT

private slots:
    // A step is the name of a map to show, "root", "back", "forward" or "delete" with a name. The
    // back and forward columns hold the names in those lists, joined by commas.
    void sequences_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("forward");
        QTest::addColumn<QString>("shown");

        QTest::newRow("first map leaves no history") << QStringList{"A"} << "" << "A" << "" << "A";
        QTest::newRow("two maps") << QStringList{"A", "B"} << "A" << "B" << "" << "B";
        QTest::newRow("back") << QStringList{"A", "B", "back"} << "" << "A" << "B" << "A";
        QTest::newRow("back and forward") << QStringList{"A", "B", "back", "forward"} << "A" << "B" << "" << "B";
        QTest::newRow("new map after back drops forward")
            << QStringList{"A", "B", "back", "C"} << "A" << "C" << "" << "C";
        QTest::newRow("same map twice") << QStringList{"A", "A", "B"} << "A" << "B" << "" << "B";
        // The root is shown but not recorded, so going back from B leads to A.
        QTest::newRow("root is not recorded") << QStringList{"A", "root", "B"} << "A" << "B" << "" << "B";
        QTest::newRow("back with no history") << QStringList{"A", "back", "forward"} << "" << "A" << "" << "A";
        QTest::newRow("deleted map purged") << QStringList{"A", "B", "C", "delete A"} << "B" << "C" << "" << "C";
        QTest::newRow("purge empties back")
            << QStringList{"A", "B", "delete A"} << "" << "B" << "" << "B";
        // After two steps back the current map is A, with B and C ahead. Deleting C leaves B alone
        // in the forward list.
        QTest::newRow("purge forward") << QStringList{"A", "B", "C", "back", "back", "delete C"}
                                       << "" << "A" << "B" << "A";
        // clang-format on
    }

    void sequences()
    {
        QFETCH(QStringList, steps);
        FakeKernel kernel;
        NavigationHost host(&kernel);
        CItemsContainer container(&host);
        // The container needs the host and the host needs the kernel, so the kernel can learn of
        // the container only once all three exist.
        kernel.itemsContainer = &container;
        QMap<QString, CItem*> maps;
        for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            ItemParams params;
            container.InitItemParams(&params, 0);
            params.name = name;
            container.CreateItem(container.GetRootItem(), &params, true, true);
            // The map's size before the insertion is the index of the child just created: 0 for A,
            // 1 for B, 2 for C.
            maps.insert(name, static_cast<CItem*>(container.GetRootItem()->GetChild(maps.size())));
        }
        // Done before the navigation is attached, so both lists are still empty when the steps
        // begin.
        container.ShowContainer(container.GetRootItem(), true);

        CNavigation navigation;
        navigation.SetupActions(&kernel, &container);
        host.navigation = &navigation;
        QVERIFY(!navigation.GetBackAction()->isEnabled());
        QVERIFY(!navigation.GetForwardAction()->isEnabled());

        // Names stay here even after a map is deleted, so an entry that survived a purge would
        // show up by name.
        QMap<quint64, QString> names{{0, QStringLiteral("root")}};
        for (auto it = maps.cbegin(); it != maps.cend(); ++it)
            names.insert(it.value()->GetUID(), it.key());
        for (const QString& step : steps) {
            if (step == QLatin1String("back")) {
                navigation.GetBackAction()->trigger();
            } else if (step == QLatin1String("forward")) {
                navigation.GetForwardAction()->trigger();
            } else if (step.startsWith(QLatin1String("delete "))) {
                // take also drops the pointer from maps, and mid(7) skips "delete " with its
                // space. The purge gets no UID, so the item must have left the container before it
                // runs.
                container.RemoveItemRecursive(maps.take(step.mid(7)), false);
                host.PurgeHistory();
            } else {
                container.ShowContainer(step == QLatin1String("root") ? container.GetRootItem() : maps.value(step),
                                        false);
            }
        }
        const auto join = [&names](const QList<quint64>& uids) {
            QStringList out;
            for (quint64 uid : uids)
                out << names.value(uid);
            return out.join(QLatin1Char(','));
        };
        QFETCH(QString, back);
        QFETCH(QString, current);
        QFETCH(QString, forward);
        QFETCH(QString, shown);
        QCOMPARE(join(navigation.GetBackList()), back);
        QCOMPARE(names.value(navigation.GetCurrent()), current);
        QCOMPARE(join(navigation.GetForwardList()), forward);
        // Each action must be enabled exactly when its list has an entry, whatever steps led
        // there.
        QCOMPARE(navigation.GetBackAction()->isEnabled(), !navigation.GetBackList().isEmpty());
        QCOMPARE(navigation.GetForwardAction()->isEnabled(), !navigation.GetForwardList().isEmpty());
        QCOMPARE(container.GetShownContainer()->GetName(), shown);
        // The navigation is declared last and destroyed first. Clearing the pointer keeps the host
        // from calling it while the container is torn down.
        host.navigation = nullptr;
    }

    void actionTexts()
    {
        FakeKernel kernel;
        CNavigation navigation;
        // A null container will do here, since neither action is triggered.
        navigation.SetupActions(&kernel, nullptr);
        QCOMPARE(navigation.GetBackAction()->text(), QStringLiteral("Назад"));
        QCOMPARE(navigation.GetBackAction()->statusTip(), QStringLiteral("Вернуться к предыдущей схеме"));
        QCOMPARE(navigation.GetForwardAction()->toolTip(), QStringLiteral("Вперед"));
        QCOMPARE(navigation.GetForwardAction()->statusTip(), QStringLiteral("Перейти к следующей схеме"));
        QVERIFY(!navigation.GetBackAction()->icon().isNull());
    }
};

} // namespace

QTEST_MAIN(tst_navigation)
#include "tst_navigation.moc"
