#include "CLogViewFitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <algorithm>
#include <limits>

CLogViewFitter::CLogViewFitter(QTableView* view, QSortFilterProxyModel* proxy, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_proxy(proxy)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CLogViewFitter::Fit);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // Rows scrolled into view are measured too.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CLogViewFitter::Schedule);
    // Rows leave the log only all together.
    connect(proxy->sourceModel(), &QAbstractItemModel::rowsRemoved, this, [this] {
        m_newRows.clear();
        m_mayShrink = true;
        Schedule();
    });
}

void CLogViewFitter::NoteRowAdded(int sourceRow)
{
    m_newRows.append(sourceRow);
    if (m_newRows.size() > kSampleRows)
        m_newRows.remove(0, m_newRows.size() - kSampleRows);
    Schedule();
}

bool CLogViewFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::Resize) {
        FillWidth();
        // More rows may be on screen, and wrapped descriptions may need other heights.
        Schedule();
    } else if (m_view && watched == m_view && event->type() == QEvent::Show) {
        Schedule();
    } else if (m_view && watched == m_view
               && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        m_widths.clear();
        Schedule();
    }
    return QObject::eventFilter(watched, event);
}

void CLogViewFitter::Schedule()
{
    if (m_fitting || m_timer.isActive())
        return;
    const qint64 since = m_sinceFit.isValid() ? m_sinceFit.elapsed() : kMinIntervalMs;
    m_timer.start(int(std::max<qint64>(0, kMinIntervalMs - since)));
}

QList<int> CLogViewFitter::ScreenRows() const
{
    QList<int> rows;
    const int count = m_proxy->rowCount();
    if (count == 0)
        return rows;
    const int top = std::max(0, m_view->rowAt(0));
    int bottom = m_view->rowAt(m_view->viewport()->height() - 1);
    if (bottom < 0)
        bottom = count - 1;
    bottom = std::min(bottom, top + kMaxScreenRows - 1);
    for (int row = top; row <= bottom; ++row)
        rows.append(row);
    return rows;
}

void CLogViewFitter::Fit()
{
    if (!m_view)
        return;
    // A hidden page keeps its new rows for the fit when it is shown.
    if (!m_view->isVisible())
        return;
    m_fitting = true;
    QList<int> rows = ScreenRows();
    QAbstractItemModel* log = m_proxy->sourceModel();
    for (int sourceRow : std::as_const(m_newRows)) {
        const QModelIndex shown = m_proxy->mapFromSource(log->index(sourceRow, 0));
        if (shown.isValid())
            rows.append(shown.row());
    }
    QSet<int> measured;
    // Fitted rows may be lower than before, which brings more rows on screen: those are
    // measured too, a few rounds at most.
    for (int round = 0; round < 4 && (round == 0 || !rows.isEmpty()); ++round) {
        Measure(rows);
        for (int row : std::as_const(rows))
            measured.insert(row);
        rows = ScreenRows();
        rows.removeIf([&measured](int row) { return measured.contains(row); });
    }
    m_newRows.clear();
    m_sinceFit.start();
    m_fitting = false;
}

void CLogViewFitter::Measure(const QList<int>& rows)
{
    QHeaderView* header = m_view->horizontalHeader();
    const int grid = m_view->showGrid() ? 1 : 0;
    const int last = m_proxy->columnCount() - 1;
    const int widest = m_view->viewport()->width() / kMaxColumnShare;
    for (int column = 0; column < last; ++column) {
        int width = std::max(header->sectionSizeHint(column), m_mayShrink ? 0 : header->sectionSize(column));
        for (int row : rows)
            width = std::max(width, TextWidth(m_proxy->index(row, column)) + grid);
        width = std::min(width, std::max(widest, header->sectionSizeHint(column)));
        if (width != header->sectionSize(column))
            header->resizeSection(column, width);
    }
    m_mayShrink = false;
    FillWidth();

    if (!m_defaultHeightSet && !rows.isEmpty()) {
        // New rows then start as tall as one line, and only taller ones are resized: every
        // resize makes the header recount the positions of all rows.
        int oneLine = std::numeric_limits<int>::max();
        for (int row : rows) {
            m_view->resizeRowToContents(row);
            oneLine = std::min(oneLine, m_view->rowHeight(row));
        }
        // This sets every row; the taller ones are fitted again below.
        m_view->verticalHeader()->setDefaultSectionSize(oneLine);
        m_defaultHeightSet = true;
    }
    const int oneLine = m_view->verticalHeader()->defaultSectionSize();
    for (int row : rows) {
        if (m_view->rowHeight(row) != oneLine || MayTakeLines(row))
            m_view->resizeRowToContents(row);
    }
}

int CLogViewFitter::TextWidth(const QModelIndex& index)
{
    // The same few texts come back again and again (the devices, the priorities, the
    // seconds), and laying out a text is what a fit costs.
    const QString text = index.data().toString();
    const auto known = m_widths.constFind(text);
    if (known != m_widths.cend())
        return *known;
    if (m_widths.size() >= kMaxKnownWidths)
        m_widths.clear();
    const int width = m_view->sizeHintForIndex(index).width();
    m_widths.insert(text, width);
    return width;
}

bool CLogViewFitter::MayTakeLines(int row) const
{
    const int last = m_proxy->columnCount() - 1;
    for (int column = 0; column <= last; ++column) {
        const QString text = m_proxy->index(row, column).data().toString();
        if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator))
            return true;
    }
    // Wider than its column less the cell's margins, the description wraps.
    const QString description = m_proxy->index(row, last).data().toString();
    return m_view->fontMetrics().horizontalAdvance(description) + kCellMargins > m_view->columnWidth(last);
}

void CLogViewFitter::FillWidth()
{
    if (!m_view)
        return;
    const int last = m_proxy->columnCount() - 1;
    if (last < 0)
        return;
    QHeaderView* header = m_view->horizontalHeader();
    int others = 0;
    for (int column = 0; column < last; ++column)
        others += header->sectionSize(column);
    const int width = std::max(kMinDescriptionWidth, m_view->viewport()->width() - others);
    if (width != header->sectionSize(last))
        header->resizeSection(last, width);
}
