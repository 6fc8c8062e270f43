// A small host for the end-to-end update test: the real Fendral plug-in under a test
// kernel. It opens the update dialog, starts a run, and when the update closes every
// window it shuts the module down as the program does, then writes its user file last,
// as the kernel's destruction does. Any message box but the secret store's notice is a
// failure: its text goes to standard error and the host ends with status 3.
//   fendral_testhost <plug-in file>
// The program folder is QUAXEL_PROGRAM_DIR.
#include "FakeKernel.h"
#include "IModule.h"
#include "ModuleExports.h"
#include "ModuleParams.h"
#include "NoSessionBus.h"
#include "ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class HostWindow : public QWidget
{
public:
    IModule* module = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        module->Shutdown();
        event->accept();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The server password goes to this run's enciphered file, never a desktop keyring.
    const NoSessionBus noBus;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    if (argc != 2)
        return 2;

    QLibrary library(QString::fromLocal8Bit(argv[1]));
    const auto create = reinterpret_cast<CreateModuleObjectFn>(library.resolve("CreateModuleObject"));
    if (!create)
        return 2;
    HostWindow window;
    FakeKernel kernel;
    kernel.mainWindow = &window;
    kernel.userRole = 5;
    ModuleParams params;
    params.kernel = &kernel;
    params.libraryPath = library.fileName();
    IModule* module = create(&params);
    if (!module)
        return 2;
    window.module = module;
    QList<ActionDesc> actions;
    module->GetActions(&actions);
    window.show();

    int status = 0;
    bool started = false;
    QTimer watch;
    watch.callOnTimeout([&] {
        // Answers are queued: this timer does not fire again while its slot runs.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Without a keyring the password goes to the enciphered file, which is told once.
            if (box->windowTitle() != QStringLiteral("Хранилище секретов")) {
                std::fprintf(stderr, "fendral_testhost: box \"%s\"\n", qUtf8Printable(box->text()));
                status = 3;
            }
            QMetaObject::invokeMethod(box, &QMessageBox::accept, Qt::QueuedConnection);
        } else if (modal && modal->objectName() == QLatin1String("updateDlg") && !started) {
            started = true;
            QMetaObject::invokeMethod(modal->findChild<QPushButton*>(QStringLiteral("m_Button_StartStop")),
                                      &QPushButton::click, Qt::QueuedConnection);
        }
    });
    watch.start(20);
    // A run that ends without closing the windows shows its status and fails.
    QTimer::singleShot(60000, &app, [&] {
        if (QLabel* label = window.findChild<QLabel*>(QStringLiteral("m_StatusBar")))
            std::fprintf(stderr, "fendral_testhost: stopped at \"%s\"\n", qUtf8Printable(label->text()));
        status = 5;
        QApplication::closeAllWindows();
    });
    QTimer::singleShot(0, actions.first().action, &QAction::trigger);
    app.exec();

    // The kernel's destruction writes the user file after the modules' shutdown; the
    // update must not run before the program is gone.
    QThread::msleep(300);
    QFile userFile(ProgramFolder::FilePath(QStringLiteral("userdata.bf")));
    if (!userFile.open(QIODevice::WriteOnly) || userFile.write("written at exit") != 15)
        return 4;
    delete module;
    return status;
}
