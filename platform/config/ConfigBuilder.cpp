/*
 * Replaces the live configuration in dependency order: items first, then the links and
 * placeholders that refer to them by UID, then the event and hub-name settings. The old items are
 * deleted at the start and nothing here reports failure, so the document has to be checked
 * beforehand.
 */
#include "ConfigBuilder.h"

#include "ConfigDocument.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISNMPcHubnames.h"

void ConfigBuilder::Build(IKernel* kernel, const ConfigDocument& document)
{
    IItemsContainer* items = kernel->GetItemsContainer();
    items->DeleteAll();
    IItem* root = items->GetRootItem();
    // Works in one pass because parents precede their children in the document; parent UID 0 means
    // the root.
    for (const StoredItem& stored : document.items) {
        IItem* parent = stored.parentUid == 0 ? root : items->GetItemByUID(stored.parentUid);
        items->CreateItem(parent, &stored.params, false, false);
        if (IItem* item = items->GetItemByUID(stored.params.uid))
            item->SetScale(stored.scale);
    }
    items->SetNextUID(document.nextUid);
    for (const StoredLink& link : document.links)
        items->CreateLinkFromRecords(items->GetItemByUID(link.endA), items->GetItemByUID(link.endB), link.name,
                                     link.labelSegmentIndex, &link.knobs, &link.segments);
    kernel->SetItemPositions(document.placeholders);
    items->ShowCurrentContainer();

    // Priorities the file does not name keep their defaults.
    kernel->ResetEventSettings();
    // Read after the reset, so the fallback for a missing priority is its default and not the
    // previous configuration's value.
    QMap<int, EventPriorityProperties> priorities;
    for (int priority = 0; priority <= 6; ++priority)
        priorities.insert(priority, document.priorities.value(priority, kernel->GetPriorityProperties(priority)));
    kernel->SetPriorityProperties(priorities);
    kernel->SetMailingGroups(document.mailingGroups);

    ISNMPcHubnames* hubnames = kernel->GetSNMPcHubnames();
    hubnames->Reset();
    for (const HubnameEntry& row : document.hubnames)
        hubnames->AddEntry(row.Id, row.BitFile);
    hubnames->SetFolder(document.hubnamesFolder);
}
