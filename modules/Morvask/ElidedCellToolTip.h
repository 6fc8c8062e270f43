#pragma once

#include <QObject>

class QAbstractItemView;

// Shows the whole text of a cell that the view cuts as the cell's tool tip, as plain
// text; a cell with a tool tip of its own keeps that one.
class ElidedCellToolTip : public QObject
{
    Q_OBJECT

public:
    explicit ElidedCellToolTip(QAbstractItemView* view);

    // The whole text of the cell at pos in the viewport when the view cuts it; empty when
    // it shows whole or has a tool tip of its own.
    QString CutText(const QPoint& pos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
};
