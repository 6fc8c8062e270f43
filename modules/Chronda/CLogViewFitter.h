#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QSortFilterProxyModel;
class QTableView;

// Keeps one log page's columns fitting their texts and its description column filling the
// rest of the width. Measuring every row on every new row blocks the GUI thread under a flood
// of events, so a fit runs at most every kMinIntervalMs and measures only the rows on screen
// and the newest rows added since the last fit (at most kSampleRows). After the first fit the
// columns only grow, so that every row measured since the log was last emptied keeps fitting
// and the columns do not jump while the operator scrolls. A hidden page is fitted when it is
// shown.
class CLogViewFitter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMinIntervalMs = 250;
    static constexpr int kSampleRows = 32;
    static constexpr int kMaxScreenRows = 200;
    static constexpr qsizetype kMaxKnownWidths = 4096;
    // More than a cell's text margins in any style: a text closer to its cell's width than
    // this is measured exactly.
    static constexpr int kCellMargins = 16;
    // The description column is never made narrower than this; its text wraps within it.
    static constexpr int kMinDescriptionWidth = 300;
    // No other column takes more than this share of the viewport's width (beyond its
    // header's), so that a long source leaves the description in view.
    static constexpr int kMaxColumnShare = 4;

    CLogViewFitter(QTableView* view, QSortFilterProxyModel* proxy, QObject* parent);

    // A row of the log model was added.
    void NoteRowAdded(int sourceRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule();
    void Fit();
    // The description column takes what the other columns leave of the viewport's width.
    void FillWidth();
    // The proxy rows on screen, at most kMaxScreenRows.
    QList<int> ScreenRows() const;
    // Widens the columns to the rows' texts and fits the rows' heights.
    void Measure(const QList<int>& rows);
    // The width the cell's text needs, remembered by text.
    int TextWidth(const QModelIndex& index);
    // Whether the row may need more than one line: a line break or a description that wraps.
    bool MayTakeLines(int row) const;

    QPointer<QTableView> m_view;
    QSortFilterProxyModel* m_proxy;
    QTimer m_timer;
    QElapsedTimer m_sinceFit;
    // Rows of the log model, newest last.
    QList<int> m_newRows;
    QHash<QString, int> m_widths;
    bool m_fitting = false;
    // The next fit may make columns narrower: the first one, and the first after the log
    // was emptied.
    bool m_mayShrink = true;
    // The rows' default height is that of a one-line row.
    bool m_defaultHeightSet = false;
};
