#pragma once

#include "IItem.h"

#include <QList>
#include <QTreeView>

// The device tree: reports every change of its selection as items.
class CItemsTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit CItemsTreeView(QWidget* parent = nullptr);

signals:
    void itemsSelectionChanged(QList<IItem*> selected, QList<IItem*> deselected, IItem* currentIndexItem,
                               bool fromScene);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};
