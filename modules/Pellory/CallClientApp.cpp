/*
 * Turns the selected device and a command line template into a started process.
 */
#include "CallClientApp.h"

#include "ClientCommandLines.h"
#include "GetSingleSelectedApparatUID.h"
#include "IItemsContainer.h"
#include "IKernel.h"

#include <QMessageBox>
#include <QProcess>

void CallClientApp(IKernel* kernel, const ClientApp& app)
{
    const quint64 uid = GetSingleSelectedApparatUID(kernel, app.title);
    // The operator has already been told why, so no second box is shown.
    if (uid == 0)
        return;
    IItemsContainer* items = kernel->GetItemsContainer();
    const QStringList command =
        ClientCommandLines::ExpandCmdLine(app.cmdLine, items->GetAddressByUID(uid), (items->*app.portByUID)(uid));
    // The empty check must come first, since first() needs a part to return.
    if (command.isEmpty() || !QProcess::startDetached(command.first(), command.mid(1)))
        QMessageBox::warning(kernel->GetMainWindow(), app.title, app.failureText, QMessageBox::Ok);
}
