#include <QApplication>
#include <QMainWindow>

// Temporary stand-in: shows an empty window until the kernel hub and the main window
// replace it.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zelvane Quaxel"));
    window.showMaximized();
    return app.exec();
}
