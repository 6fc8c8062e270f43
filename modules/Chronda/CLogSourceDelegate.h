#pragma once

#include <QStyledItemDelegate>

// Draws a source (a device's name and address) on one line, cut with an ellipsis where its
// column is too narrow: a long name never makes its row taller. The whole text is the cell's
// tool tip.
class CLogSourceDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
