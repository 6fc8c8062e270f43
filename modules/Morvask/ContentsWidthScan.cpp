#include "ContentsWidthScan.h"

#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace {

// Short enough that the window keeps answering between slices.
constexpr qint64 SliceNs = 15 * 1000 * 1000;

} // namespace

ContentsWidthScan::ContentsWidthScan(QTableView* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_next(new QTimer(this))
{
    m_next->setSingleShot(true);
    m_next->setInterval(0);
    connect(m_next, &QTimer::timeout, this, &ContentsWidthScan::MeasureSlice);
}

bool ContentsWidthScan::Start(int columns)
{
    m_next->stop();
    m_model = m_view->model();
    m_row = 0;
    m_widths.clear();
    const QHeaderView* header = m_view->horizontalHeader();
    for (int column = 0; m_model && column < columns; ++column)
        m_widths.append(header->sectionSizeHint(column));
    if (MeasureRows())
        return true;
    m_next->start();
    return false;
}

void ContentsWidthScan::MeasureSlice()
{
    // A model replaced meanwhile is measured by the Start that came with it.
    if (!m_model || m_model != m_view->model())
        return;
    if (MeasureRows())
        emit Measured(m_widths);
    else
        m_next->start();
}

bool ContentsWidthScan::MeasureRows()
{
    if (!m_model)
        return true;
    // The grid line belongs to the column, as resizeColumnToContents counts it.
    const int grid = m_view->showGrid() ? 1 : 0;
    const int rows = m_model->rowCount();
    QElapsedTimer slice;
    slice.start();
    for (; m_row < rows; ++m_row) {
        if ((m_row & 31) == 0 && slice.nsecsElapsed() > SliceNs)
            return false;
        for (int column = 0; column < m_widths.size(); ++column) {
            const int width = m_view->sizeHintForIndex(m_model->index(m_row, column)).width() + grid;
            m_widths[column] = qMax(m_widths[column], width);
        }
    }
    return true;
}
