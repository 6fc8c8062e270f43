// Where and how wide windows come up: titles that fit (up to two thirds of the screen),
// when shown and when the title changes, and dialogs centred on the screen while the
// window they belong to is hidden or maximised.
#include "WindowGeometry.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QtTest>

namespace {

QRect ScreenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString Point(const QPoint& point)
{
    return QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
}

// Whether the window is as wide as a title bar needs to show the whole title: the title in
// the bold font that window managers draw it in, and the bar's icon, buttons and margins,
// which take a little over seven lines of that font in Openbox; not much more than that.
bool FitsTitle(const QWidget* window, QString* why)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int least = metrics.horizontalAdvance(window->windowTitle()) + 8 * metrics.height();
    const int most = least + 2 * metrics.height();
    *why = QStringLiteral("%1 wide, not from %2 to %3").arg(window->width()).arg(least).arg(most);
    return window->width() >= least && window->width() <= most;
}

} // namespace

class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titleFits_data();
    void titleFits();
    void titleChangeWidensShownWindow();
    void dialogPlacement_data();
    void dialogPlacement();

private:
    WindowGeometry m_geometry;
};

void TestWindowGeometry::initTestCase()
{
    qApp->installEventFilter(&m_geometry);
}

void TestWindowGeometry::titleFits_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("cut");
    QTest::newRow("narrow dialog") << true << "Язык интерфейса" << false;
    QTest::newRow("long dialog title") << true << "Группы параметров электронной почты" << false;
    // A device view is a main window of a module, as narrow as its device's picture.
    QTest::newRow("narrow main window") << false << "Quaxel - SNMPc" << false;
    // A device's SNMP dialog is titled with its name.
    QTest::newRow("213-character device name") << true << QString(213, QLatin1Char('w')) + " (10.0.0.1)" << true;
}

// Shown, the window is as wide as its title bar needs, at most two thirds of the screen,
// and it stays centred where it came up.
void TestWindowGeometry::titleFits()
{
    QFETCH(bool, dialog);
    QFETCH(QString, title);
    QFETCH(bool, cut);
    std::unique_ptr<QWidget> window;
    if (dialog)
        window = std::make_unique<QDialog>();
    else
        window = std::make_unique<QMainWindow>();
    window->setWindowTitle(title);
    window->resize(200, 150);
    if (!dialog)
        window->move(ScreenArea().center() - QPoint(100, 75));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QString why;
    if (cut)
        QCOMPARE(window->width(), ScreenArea().width() * 2 / 3);
    else
        QVERIFY2(FitsTitle(window.get(), &why), qPrintable(why));
    if (dialog) {
        QVERIFY2((window->frameGeometry().center() - ScreenArea().center()).manhattanLength() <= 2,
                 qPrintable(Point(window->frameGeometry().center())));
    }
}

// A window already shown that gets a longer title grows around its centre.
void TestWindowGeometry::titleChangeWidensShownWindow()
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Q"));
    window.setGeometry(QRect(QPoint(0, 0), QSize(200, 150)).translated(ScreenArea().center() - QPoint(100, 75)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.width(), 200);
    const QPoint centre = window.geometry().center();
    window.setWindowTitle(QStringLiteral("Живой - agent-live"));
    QString why;
    QVERIFY2(FitsTitle(&window, &why), qPrintable(why));
    QVERIFY2((window.geometry().center() - centre).manhattanLength() <= 2,
             qPrintable(Point(window.geometry().center())));
}

void TestWindowGeometry::dialogPlacement_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("onScreen");
    // Start-up boxes come up before the main window is shown.
    QTest::newRow("owner hidden") << "hidden" << true;
    // Shown maximised, the window may not have its full size yet when the login comes up.
    QTest::newRow("owner maximised") << "maximised" << true;
    QTest::newRow("owner shown") << "shown" << false;
}

// Over the screen's middle while the owner is hidden or maximised, else over the owner.
void TestWindowGeometry::dialogPlacement()
{
    QFETCH(QString, owner);
    QFETCH(bool, onScreen);
    QMainWindow main;
    main.setGeometry(0, 0, 400, 300);
    if (owner == QLatin1String("maximised"))
        main.showMaximized();
    else if (owner == QLatin1String("shown"))
        main.show();
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("Авторизация"));
    dialog.resize(250, 120);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint expected = onScreen ? ScreenArea().center() : main.frameGeometry().center();
    QVERIFY2((dialog.frameGeometry().center() - expected).manhattanLength() <= 2,
             qPrintable(Point(dialog.frameGeometry().center()) + QStringLiteral(" not ") + Point(expected)));
}

QTEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
