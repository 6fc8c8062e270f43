/*
 * Takes the base class's style options for a cell and removes only text wrapping.
 */
#include "CLogSourceDelegate.h"

void CLogSourceDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->features &= ~QStyleOptionViewItem::WrapText;
}
