/*
 * Starts a private X server, then checks how the scene tells a right click from a right drag when
 * Qt itself generates the context-menu event. main must have the display name before it creates
 * the application, and stops the server after the tests. Each test calls Prepare for a shown,
 * centred map, sends mouse input to the top-level window, and compares the events the viewport
 * received with the scene's mode and the menus the host showed.
 */
#include "CItem.h"
#include "CScene.h"
#include "CSceneMode.h"
#include "TestMapHost.h"

#include <QScrollBar>
#include <QtTest>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {

// Records the order in which the map view's viewport receives mouse and
// context-menu events.
class EventOrder : public QObject
{
public:
    QList<QEvent::Type> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Moves are left out, so the position of the menu event in the list does not depend on how
        // far the mouse travels.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::ContextMenu)
            seen.append(type);
        // Returning false lets each event travel on to the viewport; the filter only watches.
        return false;
    }
};

} // namespace

// The right button on a real X server: the context menu arrives with the
// press, so the scene holds it back until the release tells a click from a pan.
class TestSceneX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rightClickShowsMenuOnRelease();
    void rightDragPansWithoutMenu();

private:
    struct View
    {
        MapFixture map;
        EventOrder order;
        QWindow* window = nullptr;
        // Centre of the viewport, in the coordinates of the top-level window that receives the
        // input.
        QPoint point;
    };
    void Prepare(View* view);
};

void TestSceneX11::initTestCase()
{
    // A -platform argument would override the variable set in main, and the event order tested
    // here is specific to X11.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestSceneX11::Prepare(View* v)
{
    CItem* net = v->map.Add(v->map.container->GetRootItem(), 0, QStringLiteral("N"));
    v->map.Add(net, 1, QStringLiteral("D"), QPointF(100, 100));
    auto* scene = static_cast<CScene*>(v->map.container->GetScene());
    scene->setSceneRect(0, 0, 4000, 4000);
    v->map.host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v->map.host.window));
    QGraphicsView* view = v->map.host.view;
    // Centring leaves room to scroll both ways and keeps the press far from the device at (100,
    // 100).
    view->centerOn(2000, 2000);
    view->viewport()->installEventFilter(&v->order);
    // The native window handle exists only once the window has been created, so this follows
    // show().
    v->window = v->map.host.window.windowHandle();
    v->point = view->viewport()->mapTo(&v->map.host.window, view->viewport()->rect().center());
}

void TestSceneX11::rightClickShowsMenuOnRelease()
{
    View v;
    Prepare(&v);
    auto* scene = static_cast<CScene*>(v.map.container->GetScene());
    QTest::mousePress(v.window, Qt::RightButton, {}, v.point);
    QCOMPARE(v.order.seen, (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::ContextMenu}));
    QVERIFY(v.map.host.shownMenus.isEmpty());
    QCOMPARE(scene->GetMode(), int(ModePanArmed));
    QTest::mouseRelease(v.window, Qt::RightButton, {}, v.point);
    QTRY_COMPARE(v.map.host.shownMenus, QStringList{QStringLiteral("sceneContextMenu")});
    QCOMPARE(scene->GetMode(), int(ModeNormal));
}

void TestSceneX11::rightDragPansWithoutMenu()
{
    View v;
    Prepare(&v);
    auto* scene = static_cast<CScene*>(v.map.container->GetScene());
    QScrollBar* horizontal = v.map.host.view->horizontalScrollBar();
    QScrollBar* vertical = v.map.host.view->verticalScrollBar();
    const int x = horizontal->value();
    const int y = vertical->value();
    QTest::mousePress(v.window, Qt::RightButton, {}, v.point);
    // The first move turns the armed pan into a real one, and its distance still counts towards
    // the total of 120 by 80.
    QTest::mouseMove(v.window, v.point + QPoint(60, 40));
    QCOMPARE(scene->GetMode(), int(ModePanning));
    QTest::mouseMove(v.window, v.point + QPoint(120, 80));
    QTest::mouseRelease(v.window, Qt::RightButton, {}, v.point + QPoint(120, 80));
    // Proves that the menu event did arrive, so the empty menu list below means it was suppressed.
    QCOMPARE(v.order.seen.value(1), QEvent::ContextMenu);
    QCOMPARE(scene->GetMode(), int(ModeNormal));
    // The content follows the mouse, so dragging right by 120 lowers the scroll value by 120.
    QCOMPARE(horizontal->value(), x - 120);
    QCOMPARE(vertical->value(), y - 80);
    // Gives a menu shown late from the event loop time to appear.
    QTest::qWait(50);
    QVERIFY(v.map.host.shownMenus.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

// Runs the tests on a private X server that picks a free display itself.
int main(int argc, char** argv)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 2;
    const std::string fd = std::to_string(pipeFds[1]);
    const char* args[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t server = 0;
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end open, the read below would never see end of file if the
    // server died early.
    close(pipeFds[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 2;
    }
    std::string display;
    char c = 0;
    // The server writes its display number and a newline; "99" becomes ":99" below.
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(pipeFds[0]);
    int rc = 2;
    if (!display.empty()) {
        setenv("DISPLAY", (":" + display).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The application lives in this block so that it disconnects before the server is killed.
        QApplication app(argc, argv);
        TestSceneX11 test;
        rc = QTest::qExec(&test, argc, argv);
    } else {
        std::fprintf(stderr, "Xvfb named no display\n");
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return rc;
}

#include "tst_scenex11.moc"
