// Names from a map file as the operator rests the mouse on them: a tool tip shows the
// whole name as text, and markup in a name loads nothing.
#include "CItem.h"
#include "CLink.h"
#include "CScene.h"
#include "CVirtualObject.h"
#include "HostileText.h"
#include "MyGraphicsTextItem.h"
#include "TestMapHost.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

namespace {

enum class Route
{
    DeviceName,
    NetworkName,
    FarItemName,
    LinkName
};

// Device A in network N1 linked to device B in network N2; one of the names is `name`.
struct NamedMaps
{
    NamedMaps(Route route, const QString& name)
    {
        const auto nameFor = [&](Route own, const char* plain) {
            return own == route ? name : QString::fromLatin1(plain);
        };
        IItem* root = map.container->GetRootItem();
        n1 = map.Add(root, 0, QStringLiteral("N1"), QPointF(0, 0));
        n2 = map.Add(root, 0, nameFor(Route::NetworkName, "N2"), QPointF(400, 0));
        a = map.Add(n1, 1, nameFor(Route::DeviceName, "A"), QPointF(50, 60));
        b = map.Add(n2, 1, nameFor(Route::FarItemName, "B"), QPointF(500, 300));
        map.container->CreateLink(a, b, QString(), nullptr);
        QList<ILink*> links;
        a->GetLinks(&links);
        link = static_cast<CLink*>(links.first());
        link->SetName(nameFor(Route::LinkName, "uplink"));
        map.container->ShowContainer(route == Route::NetworkName ? root : n1, false);
        map.host.window.resize(1280, 760);
        map.host.window.show();
    }

    // The label that shows the route's name.
    MyGraphicsTextItem* Label(Route route)
    {
        switch (route) {
        case Route::DeviceName:
            return a->GetLabel();
        case Route::NetworkName:
            return n2->GetLabel();
        case Route::FarItemName:
            return b->GetVirtualObject()->GetLabel();
        case Route::LinkName:
            return link->GetLabel();
        }
        return nullptr;
    }

    // Rests the mouse on the item as the view sees it; gives the tool tip shown, if any.
    QString ToolTipAt(QGraphicsItem* item)
    {
        QGraphicsView* view = map.host.view;
        view->centerOn(item);
        const QPoint at = view->mapFromScene(item->sceneBoundingRect().center());
        QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    }

    MapFixture map;
    CItem* n1;
    CItem* n2;
    CItem* a;
    CItem* b;
    CLink* link;
};

} // namespace

class TestMapToolTips : public QObject
{
    Q_OBJECT
private slots:
    void nameShownAsText_data();
    void nameShownAsText();
};

void TestMapToolTips::nameShownAsText_data()
{
    QTest::addColumn<Route>("route");
    // Whether the name is long enough to be cut on the map, and so given in a tool tip.
    QTest::addColumn<bool>("cut");
    QTest::newRow("device name") << Route::DeviceName << true;
    QTest::newRow("network name") << Route::NetworkName << true;
    QTest::newRow("far item's placeholder") << Route::FarItemName << true;
    QTest::newRow("link name") << Route::LinkName << false;
}

void TestMapToolTips::nameShownAsText()
{
    QFETCH(Route, route);
    QFETCH(bool, cut);
    HostileText hostile;
    QVERIFY(hostile.IsValid());
    for (const QString& name : hostile.Texts(QStringLiteral("core-router  ") + QString(60, u'W'))) {
        NamedMaps maps(route, name);
        MyGraphicsTextItem* label = maps.Label(route);
        QVERIFY(label->scene());
        const QString tip = maps.ToolTipAt(label);
        QVERIFY2(!hostile.PipeOpened(), qPrintable(name));
        QCOMPARE(HostileText::Shown(tip), cut ? name : QString());
        // The label itself is text as well.
        QVERIFY2(label->Text().startsWith(cut ? name.left(20) : name), qPrintable(label->Text()));
    }
}

QTEST_MAIN(TestMapToolTips)
#include "tst_maptooltips.moc"
