#include "CLanguages.h"
#include "CMainWindow.h"
#include "CUserNotification_SendMail.h"
#include "ProgramFolder.h"

#include <QApplication>

namespace {

// Runs the program once the application object exists; 1 after a critical start-up.
int Run(QApplication& app)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    CLanguages::InitLanguage();
    QCoreApplication::addLibraryPath(ProgramFolder::FilePath(QStringLiteral("Modules/Qt")));

    CMainWindow window;
    if (window.GetMainKernel()->GetStartupLevel() == 2)
        return 1;
    window.showMaximized();
    window.UpdateActionsForRole();
    window.OnLogin();
    app.exec();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The mail sender runs for the whole program and is stopped on every way out; the
    // kernel stops it already at shutdown, and a second stop does nothing.
    CUserNotification_SendMail* mail = CreateMailThread();
    QApplication app(argc, argv);
    const int code = Run(app);
    mail->Stop();
    return code;
}
