/*
 * Turns Qt's index-based selection changes into lists of the IItem pointers held in the indexes'
 * internal pointers, and emits them before the base view handles the change.
 */
#include "CItemsTreeView.h"

CItemsTreeView::CItemsTreeView(QWidget* parent)
    : QTreeView(parent)
{
}

void CItemsTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    const auto itemsOf = [](const QItemSelection& selection) {
        QList<IItem*> items;
        const QModelIndexList indexes = selection.indexes();
        for (const QModelIndex& index : indexes)
            items.append(static_cast<IItem*>(index.internalPointer()));
        return items;
    };
    // Stays null without a selection model; an invalid current index gives null too.
    IItem* current = nullptr;
    if (selectionModel())
        current = static_cast<IItem*>(selectionModel()->currentIndex().internalPointer());
    emit itemsSelectionChanged(itemsOf(selected), itemsOf(deselected), current, false);
    QTreeView::selectionChanged(selected, deselected);
}
