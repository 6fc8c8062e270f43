/*
 * Chooses the text by device first, then by address, then falls back to a fixed word.
 */
#include "GetEventSourceText.h"

#include "IItemsContainer.h"
#include "IKernel.h"

#include <QObject>

QString GetEventSourceText(IKernel* kernel, ApparatUID uid, const QHostAddress& address)
{
    QString text;
    if (uid != 0) {
        IItemsContainer* items = kernel ? kernel->GetItemsContainer() : nullptr;
        if (items)
            text = items->GetNameByUID(uid);
        // A missing kernel or container ends here too, and the address is not tried.
        if (text.isEmpty())
            text = QObject::tr("Устройство удалено");
    } else if (!address.isNull()) {
        text = address.toString();
    }
    if (text.isEmpty())
        text = QObject::tr("Система");
    return text;
}
