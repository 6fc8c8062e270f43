/*
 * Fills a line editor from the row's entry, remembers that text, and writes back through the
 * model's setData if it differs at the end.
 */
#include "CSNMPcHubnamesDelegate.h"

#include "HubnameEntry.h"

#include <QLineEdit>

QWidget* CSNMPcHubnamesDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return new QLineEdit(parent);
}

void CSNMPcHubnamesDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    m_startText.clear();
    auto* field = qobject_cast<QLineEdit*>(editor);
    const auto* entry = static_cast<const HubnameEntry*>(index.internalPointer());
    if (!field || !index.isValid() || !entry)
        return;
    field->setText(index.column() == 0 ? entry->Id : entry->BitFile);
    // Read back from the field, so the later comparison uses the text as the field holds it.
    m_startText = field->text();
}

void CSNMPcHubnamesDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    // Opening and closing an editor without a change must not mark the table modified.
    if (!field || !index.isValid() || field->text() == m_startText)
        return;
    model->setData(index, field->text(), Qt::EditRole);
    // Signals are non-const members, while this override has to be const.
    emit const_cast<CSNMPcHubnamesDelegate*>(this)->dataChanged();
}
