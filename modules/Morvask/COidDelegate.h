#pragma once

#include "DeviceRef.h"

#include <QItemDelegate>

class IKernel;

// Edits a cell of an OID model with an editor that fits the MIB type of its OID, and
// marks the OID as changed when the operator changed the value. Writable objects are
// painted bold, and measured so.
class COidDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    COidDelegate(IKernel* kernel, quint64 uid, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void dataChanged();

private:
    static QString OidOf(const QModelIndex& index);
    // The option a cell is painted with: bold for a writable object.
    QStyleOptionViewItem Styled(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    IKernel* m_kernel;
    DeviceRef m_device;
    mutable QString m_loadedText;
};
