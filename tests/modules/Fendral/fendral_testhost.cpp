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
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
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

struct ProcessEntry
{
    qint64 pid = 0;
    qint64 parent = 0;
    QByteArray name;
    char state = 0;
};

// The processes of the machine, as /proc tells them.
QList<ProcessEntry> Processes()
{
    QList<ProcessEntry> processes;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ...", where the name may hold spaces and parentheses.
        const QByteArray stat = file.readAll();
        const qsizetype open = stat.indexOf('(');
        const qsizetype close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        if (rest.size() < 2)
            continue;
        processes.append({stat.left(open).trimmed().toLongLong(), rest.at(1).toLongLong(),
                          stat.mid(open + 1, close - open - 1), rest.at(0).isEmpty() ? char(0) : rest.at(0).at(0)});
    }
    return processes;
}

// Returns once the update script that the shutdown let go, this process's child shell,
// sleeps in its wait for this process to end, or has ended; at once without a script.
// False when it did neither within a minute.
bool WaitUntilScriptWaitsOrEnds()
{
    const qint64 self = QCoreApplication::applicationPid();
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        const QList<ProcessEntry> processes = Processes();
        const auto script = std::find_if(processes.cbegin(), processes.cend(), [self](const ProcessEntry& entry) {
            return entry.parent == self && entry.name == "sh";
        });
        if (script == processes.cend() || script->state == 'Z')
            return true;
        const qint64 scriptPid = script->pid;
        if (std::any_of(processes.cbegin(), processes.cend(), [scriptPid](const ProcessEntry& entry) {
                return entry.parent == scriptPid && entry.name == "sleep";
            }))
            return true;
        QThread::msleep(10);
    }
    std::fprintf(stderr, "fendral_testhost: the update script neither waited nor ended\n");
    return false;
}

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
    // update must not run before the program is gone. Written once the script waits for
    // this process (or ran without waiting), the file shows which it did.
    if (!WaitUntilScriptWaitsOrEnds())
        status = 6;
    QFile userFile(ProgramFolder::FilePath(QStringLiteral("userdata.bf")));
    if (!userFile.open(QIODevice::WriteOnly) || userFile.write("written at exit") != 15)
        return 4;
    delete module;
    return status;
}
