/*
 * Copies the live configuration into a document by walking the item tree from the root and then
 * querying the kernel for the rest. Items, links, priorities and hub names are cleared before they
 * are refilled, so a document can be reused; fields not assigned here keep what the caller put in
 * them.
 */
#include "ConfigCapture.h"

#include "ConfigDocument.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ILink.h"
#include "ISMIData.h"
#include "ISNMPcHubnames.h"
#include "ISettings.h"

namespace {

// Appends depth first, each child before its own subtree, which gives the parents-first order that
// ConfigBuilder and ConfigDocumentReader rely on. The root itself is not stored: its direct
// children carry its UID as their parent.
void TakeItems(IItem* parent, QList<StoredItem>* out)
{
    for (int row = 0; row < parent->GetChildCount(); ++row) {
        IItem* child = parent->GetChild(row);
        StoredItem item;
        item.parentUid = parent->GetUID();
        child->GetParams(&item.params);
        item.scale = child->GetScale();
        out->append(item);
        TakeItems(child, out);
    }
}

} // namespace

void ConfigCapture::Take(IKernel* kernel, ConfigDocument* out)
{
    IItemsContainer* items = kernel->GetItemsContainer();
    out->items.clear();
    TakeItems(items->GetRootItem(), &out->items);
    out->nextUid = items->GetNextUID();

    QList<ILink*> links;
    items->GetAllLinks(&links);
    out->links.clear();
    for (const ILink* link : std::as_const(links)) {
        StoredLink stored;
        qint64 endA = 0;
        qint64 endB = 0;
        link->GetEndUIDs(&endA, &endB);
        // The link reports its ends as signed numbers, while the document keeps item UIDs
        // unsigned.
        stored.endA = quint64(endA);
        stored.endB = quint64(endB);
        stored.name = link->GetName();
        stored.labelSegmentIndex = link->GetLabelSegmentIndex();
        link->GetKnobRecords(&stored.knobs);
        link->GetSegmentRecords(&stored.segments);
        out->links.append(stored);
    }
    out->placeholders = kernel->GetItemPositions();

    ISMIData* mib = kernel->GetSMIData();
    out->mibFolders = mib->GetUserFolders();
    out->mibFiles = mib->GetUserFiles();
    // Every MIB set has the preloaded files; the file keeps only the operator's.
    for (const QString& preloaded : kernel->GetSettings()->GetPreloadedMIBFiles())
        out->mibFiles.removeAll(preloaded);

    out->priorities.clear();
    // All seven priorities are written, including those still at their defaults.
    for (int priority = 0; priority <= 6; ++priority)
        out->priorities.insert(priority, kernel->GetPriorityProperties(priority));
    out->mailingGroups = kernel->GetMailingGroups();

    ISNMPcHubnames* hubnames = kernel->GetSNMPcHubnames();
    out->hubnamesFolder = hubnames->GetFolder();
    out->hubnames.clear();
    for (int row = 0; row < hubnames->GetCount(); ++row)
        out->hubnames.append(HubnameEntry{hubnames->GetId(row), hubnames->GetBitFile(row)});
}
