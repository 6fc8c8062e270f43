#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractItemModel;
class QTableView;
class QTimer;

// The widths that a table view's first columns need for the contents of every row, as
// resizeColumnToContents finds them, measured a slice of rows at a time on the GUI
// thread: a list of many thousands of rows is sized without blocking the window.
class ContentsWidthScan : public QObject
{
    Q_OBJECT

public:
    ContentsWidthScan(QTableView* view, QObject* parent);

    // Starts over on the view's model for its first `columns` columns and measures the
    // first slice at once; true when that was every row.
    bool Start(int columns);
    // The widths found so far, one per column.
    QList<int> Widths() const { return m_widths; }

signals:
    // Every row is measured; not emitted for the scan that Start finished itself.
    void Measured(const QList<int>& widths);

private slots:
    void MeasureSlice();

private:
    // Measures rows until the slice's time is up; true when none is left.
    bool MeasureRows();

    QTableView* m_view;
    QTimer* m_next;
    QPointer<QAbstractItemModel> m_model;
    QList<int> m_widths;
    int m_row = 0;
};
