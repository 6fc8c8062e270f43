#pragma once

#include <QItemDelegate>
#include <QString>

// Edits the cells of the hub-names table in a plain text field, straight on the row's
// entry; signals dataChanged() only when the text really changed.
class CSNMPcHubnamesDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void dataChanged();

private:
    // The text the editor showed when editing began.
    mutable QString m_startText;
};
