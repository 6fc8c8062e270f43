/*
 * Prepares a program folder, starts the main window on it and finds views on its bottom tabs.
 * MakeFolder has to run before StartAsRoot, which logs in with the root account written there.
 */
#include "StagedProgram.h"

#include "CMainWindow.h"
#include "LoginAnswer.h"
#include "ModalBoxAnswerer.h"
#include "UserFileFixture.h"

#include <QAbstractItemView>
#include <QTabWidget>

namespace StagedProgram {

QString MakeFolder(const QString& tag, const QStringList& modules)
{
    const QString folder = UserFileFixture::Create(tag, {QStringLiteral("guest::1"), QStringLiteral("root:p5:5")});
    const QString optional = folder + QStringLiteral("/Modules/Optional/");
    if (!QDir().mkpath(optional))
        return QString();
    // QFile::copy does not overwrite, so a module listed twice makes the whole call fail.
    for (const QString& module : modules)
        if (!QFile::copy(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/") + module, optional + module))
            return QString();
    return folder;
}

std::unique_ptr<CMainWindow> StartAsRoot(ModalBoxAnswerer* answerer)
{
    answerer->AnswerBoxes(QMessageBox::Ok, 4);
    auto window = std::make_unique<CMainWindow>();
    window->UpdateActionsForRole();
    // The answer is set up before OnLogin, so that it is ready when the login dialog opens.
    answerer->HandleNextDialog(LoginAnswer(QStringLiteral("root"), QStringLiteral("p5")));
    window->OnLogin();
    return window;
}

QAbstractItemView* PageView(CMainWindow* window, const QString& title)
{
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("bottomTabWidget"));
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        if (tabs->tabText(i) != title)
            continue;
        QWidget* page = tabs->widget(i);
        // The page can be the view itself or hold it deeper down; the first tab with the title
        // decides, even when it has no view.
        if (auto* view = qobject_cast<QAbstractItemView*>(page))
            return view;
        return page->findChild<QAbstractItemView*>();
    }
    return nullptr;
}

} // namespace StagedProgram
