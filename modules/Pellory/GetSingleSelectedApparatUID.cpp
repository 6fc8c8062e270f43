/*
 * Checks the selection in the order none, several, no address, and stops at the first that applies
 * with a box and 0, which callers treat as no device.
 */
#include "GetSingleSelectedApparatUID.h"

#include "IItemsContainer.h"
#include "IKernel.h"

#include <QCoreApplication>
#include <QList>
#include <QMessageBox>

namespace {

// The text comes in untranslated: QT_TRANSLATE_NOOP marks it for extraction, and the lookup here
// must use the same "QObject" context.
quint64 Refuse(IKernel* kernel, const QString& title, const char* text)
{
    QMessageBox::information(kernel->GetMainWindow(), title, QCoreApplication::translate("QObject", text),
                             QMessageBox::Ok);
    return 0;
}

} // namespace

quint64 GetSingleSelectedApparatUID(IKernel* kernel, const QString& title)
{
    IItemsContainer* items = kernel->GetItemsContainer();
    QList<quint64> selected;
    // Without a container the list stays empty, so the next check returns before items is used.
    if (items)
        items->GetSelectedUIDs(&selected);
    if (selected.isEmpty())
        return Refuse(kernel, title, QT_TRANSLATE_NOOP("QObject", "Следует выбрать устройство."));
    if (selected.size() > 1)
        return Refuse(kernel, title, QT_TRANSLATE_NOOP("QObject", "Следует выбрать только одно устройство."));
    if (!items->HasAddressByUID(selected.first()))
        return Refuse(kernel, title, QT_TRANSLATE_NOOP("QObject", "Следует выбрать устройство с IP-адресом."));
    return selected.first();
}
