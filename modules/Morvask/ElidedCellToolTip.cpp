/*
 * Filters the viewport's tool tip events and compares the cell's text with the cell's rectangle.
 * When CutText returns a text, the filter shows it and consumes the event; otherwise the event
 * goes on to the view, which can then show the cell's own tip.
 */
#include "ElidedCellToolTip.h"

#include "PlainToolTip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

ElidedCellToolTip::ElidedCellToolTip(QAbstractItemView* view)
    : QObject(view)
    , m_view(view)
{
    view->viewport()->installEventFilter(this);
}

QString ElidedCellToolTip::CutText(const QPoint& pos) const
{
    const QModelIndex index = m_view->indexAt(pos);
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    QFont font = m_view->font();
    if (const QVariant own = index.data(Qt::FontRole); own.isValid())
        font = own.value<QFont>();
    // Widest as painted: writable objects are bold.
    font.setBold(true);
    // The style's margin plus one pixel on both sides: a margin of 2 makes 2 * (2 + 1) = 6 pixels
    // on top of the text's width.
    const int margins = 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1);
    const QRect cell = m_view->visualRect(index);
    // Line breaks in the text count here, so a text of several lines can be cut by height even
    // when its width fits.
    const QSize needed = QFontMetrics(font).size(0, text);
    return needed.width() + margins > cell.width() || needed.height() > cell.height() ? text : QString();
}

bool ElidedCellToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
        return QObject::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = CutText(help->pos());
    if (text.isEmpty())
        return QObject::eventFilter(watched, event);
    // The text comes from the device: never read as rich text.
    QToolTip::showText(help->globalPos(), PlainToolTip(text), m_view->viewport(),
                       m_view->visualRect(m_view->indexAt(help->pos())));
    return true;
}
