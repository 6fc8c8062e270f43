#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CMainWindow;
class QAbstractItemView;
class ModalBoxAnswerer;

// The real program on a fresh scratch folder with the accounts guest and root ("p5") and
// optional plug-ins copied from the staged program.
namespace StagedProgram {

// The folder, or an empty string when a plug-in could not be copied.
QString MakeFolder(const QString& tag, const QStringList& modules);
// The main window started on that folder, its start-up boxes answered OK, with root logged in.
std::unique_ptr<CMainWindow> StartAsRoot(ModalBoxAnswerer* answerer);
// The list on the window's bottom tab of that title, or null.
QAbstractItemView* PageView(CMainWindow* window, const QString& title);

} // namespace StagedProgram
