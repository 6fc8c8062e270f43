#include "ContentsSizeScan.h"

#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace {

// Short enough that the window keeps answering between slices.
constexpr qint64 SliceNs = 15 * 1000 * 1000;

} // namespace

ContentsSizeScan::ContentsSizeScan(QTableView* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_next(new QTimer(this))
{
    m_next->setSingleShot(true);
    m_next->setInterval(0);
    connect(m_next, &QTimer::timeout, this, &ContentsSizeScan::MeasureSlice);
}

void ContentsSizeScan::Start(int columns)
{
    m_next->stop();
    m_model = m_view->model();
    m_row = 0;
    m_widths.clear();
    const QHeaderView* header = m_view->horizontalHeader();
    for (int column = 0; m_model && column < columns; ++column)
        m_widths.append(header->sectionSizeHint(column));
    // Rows are as high as one line of the first cell until their own contents are measured.
    QHeaderView* rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    if (m_model && m_model->rowCount() > 0 && m_model->columnCount() > 0)
        rows->setDefaultSectionSize(m_view->sizeHintForIndex(m_model->index(0, 0)).height() + GridLine());
    if (!MeasureRows())
        m_next->start();
}

void ContentsSizeScan::MeasureSlice()
{
    // A model replaced meanwhile is measured by the Start that came with it.
    if (!m_model || m_model != m_view->model())
        return;
    if (MeasureRows())
        emit Measured(m_widths);
    else
        m_next->start();
}

int ContentsSizeScan::GridLine() const
{
    // The grid line belongs to the cell, as resizeColumnToContents and resizeRowToContents
    // count it.
    return m_view->showGrid() ? 1 : 0;
}

bool ContentsSizeScan::MeasureRows()
{
    if (!m_model)
        return true;
    const int grid = GridLine();
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    QHeaderView* rowHeader = m_view->verticalHeader();
    const int oneLine = rowHeader->defaultSectionSize();
    QElapsedTimer slice;
    slice.start();
    for (; m_row < rows; ++m_row) {
        if ((m_row & 31) == 0 && slice.nsecsElapsed() > SliceNs)
            return false;
        int height = 0;
        for (int column = 0; column < columns; ++column) {
            const QSize hint = m_view->sizeHintForIndex(m_model->index(m_row, column));
            if (column < m_widths.size())
                m_widths[column] = qMax(m_widths[column], hint.width() + grid);
            height = qMax(height, hint.height() + grid);
        }
        if (height > oneLine)
            rowHeader->resizeSection(m_row, height);
    }
    return true;
}
