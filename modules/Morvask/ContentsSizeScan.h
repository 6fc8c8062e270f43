#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractItemModel;
class QTableView;
class QTimer;

// The sizes that a table view's contents need in every row, as resizeColumnToContents and
// resizeRowToContents find them, measured a slice of rows at a time on the GUI thread: a
// list of many thousands of rows is sized without blocking the window. Rows are one line
// high by default; a row whose contents need more (a value of several lines) gets it as
// soon as its slice is measured.
class ContentsSizeScan : public QObject
{
    Q_OBJECT

public:
    ContentsSizeScan(QTableView* view, QObject* parent);

    // Starts over on the view's model: the widths of its first `columns` columns and the
    // height of every row; measures the first slice at once.
    void Start(int columns);
    // The widths found so far, one per column.
    QList<int> Widths() const { return m_widths; }

signals:
    // Every row is measured; not emitted for the scan that Start finished itself.
    void Measured(const QList<int>& widths);

private slots:
    void MeasureSlice();

private:
    int GridLine() const;
    // Measures rows until the slice's time is up; true when none is left.
    bool MeasureRows();

    QTableView* m_view;
    QTimer* m_next;
    QPointer<QAbstractItemModel> m_model;
    QList<int> m_widths;
    int m_row = 0;
};
